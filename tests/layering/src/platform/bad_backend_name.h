#pragma once
// A window is an SDL_Window here: a comment may say so.
struct Screen {
  struct SDL_Window* window;
};
