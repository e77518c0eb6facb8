#include "engine/driver/script_driver.h"

namespace engine {

bool configureFakes(Services&, const nlohmann::json&, std::string& error) {
    error = "these services have no fakes to set";
    return false;
}

}  // namespace engine
