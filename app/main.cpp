#include <cstdio>

int main() {
    std::puts("neatly");
    return 0;
}
