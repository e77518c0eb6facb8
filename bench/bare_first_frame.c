/* The floor for the side-by-side scene's first frame: a bare SDL2 program that opens the window
 * as the game does (SDL's software renderer presenting straight into it, no OpenGL context),
 * decodes the same pictures, draws the background, title, cells with their numbers and items
 * once, and presents. bench/first_frame_floor.sh times it against neatly_side_by_side --window.
 * Usage: bare_first_frame SPRITES_DIR FONT.ttf */
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <stdio.h>

static const char* kItems[] = {
    "apple", "backpack", "ball",  "banana", "book",       "bowl",       "calculator", "car",
    "clock", "comb",     "crayon", "cup",   "drum",       "duck",       "eraser",     "flower_pot",
    "football", "fork",  "glasses", "glove", "glue_stick", "guitar",    "hairbrush",  "hat",
    "headphones", "kettle", "key", "knife", "lamp",       "maracas"};

static SDL_Texture* picture(SDL_Renderer* r, const char* dir, const char* name) {
    char path[1024];
    snprintf(path, sizeof path, "%s/%s.png", dir, name);
    SDL_Surface* s = IMG_Load(path);
    if (!s) {
        fprintf(stderr, "%s: %s\n", path, IMG_GetError());
        return NULL;
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    return t;
}

static void text(SDL_Renderer* r, TTF_Font* font, const char* s, SDL_Color c, int cx, int cy) {
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, s, c);
    if (!glyphs) return;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, glyphs);
    SDL_Rect to = {cx - glyphs->w / 2, cy - glyphs->h / 2, glyphs->w, glyphs->h};
    SDL_RenderCopy(r, t, NULL, &to);
    SDL_DestroyTexture(t);
    SDL_FreeSurface(glyphs);
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: bare_first_frame SPRITES_DIR FONT.ttf\n");
        return 2;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280,
                                     720, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE) : NULL;
    if (!r) return 1;
    const char* cells[3] = {"ui/cell_done", "ui/cell_next", "ui/cell_open"};
    SDL_Texture* cell[3];
    for (int i = 0; i < 3; ++i) cell[i] = picture(r, argv[1], cells[i]);
    SDL_Texture* items[30];
    for (int i = 0; i < 30; ++i) {
        char name[64];
        snprintf(name, sizeof name, "items/%s", kItems[i]);
        items[i] = picture(r, argv[1], name);
    }
    TTF_Font* title = TTF_OpenFont(argv[2], 56);
    TTF_Font* number = TTF_OpenFont(argv[2], 40);
    if (!title || !number) return 1;

    SDL_SetRenderDrawColor(r, 245, 237, 219, 255);
    SDL_RenderClear(r);
    text(r, title, "Side by side", (SDL_Color){59, 51, 84, 255}, 640, 60);
    SDL_SetRenderDrawColor(r, 230, 217, 191, 255);
    SDL_Rect strip = {40, 180, 1200, 200};
    SDL_RenderFillRect(r, &strip);
    SDL_RenderSetClipRect(r, &strip);
    for (int i = 0; i < 34; ++i) {
        SDL_Rect to = {40 + 8 + i * 136, 220, 120, 120};
        SDL_RenderCopy(r, cell[i % 3], NULL, &to);
        char n[8];
        snprintf(n, sizeof n, "%d", i + 1);
        text(r, number, n, (SDL_Color){255, 255, 255, 255}, to.x + 60, to.y + 54);
    }
    SDL_RenderSetClipRect(r, NULL);
    for (int i = 0; i < 30; ++i) {
        SDL_Rect to = {(i % 10) * 120 + 60, 420 + (i / 10) * 90, 80, 80};
        SDL_RenderCopy(r, items[i], NULL, &to);
    }
    SDL_RenderPresent(r);
    return 0;
}
