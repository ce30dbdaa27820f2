// The window's renderer: the display's own, or SDL's software renderer
// where OpenGL would be drawn by the processor anyway.
#pragma once
#include <SDL.h>

namespace dos {

// Creates the renderer of the window (null when none can be made). Unless
// SDL_RENDER_DRIVER names one, a display whose OpenGL the processor would
// draw (desktop.h) gets SDL's software renderer at once, presenting the
// window's surface straight to the display, without OpenGL ever loaded; any
// other gets the display's own renderer, drawing into textures where it can,
// and gives it up for the software one when it turns out to be a
// rasterizer on the processor after all.
SDL_Renderer* create_window_renderer(SDL_Window* window);

}  // namespace dos
