// The window's renderer: the display's own, or SDL's software renderer
// where OpenGL would be drawn by the processor anyway; and the software
// renderer's picture, scaled into the window's surface without SDL's
// scratch surfaces.
#pragma once
#include <SDL.h>

#include <cstdint>

#include "dos/sdl/picture_scaling.h"

namespace dos {

// Creates the renderer of the window (null when none can be made). Unless
// SDL_RENDER_DRIVER names one, a display whose OpenGL the processor would
// draw (desktop.h) gets SDL's software renderer at once, presenting the
// window's surface straight to the display, without OpenGL ever loaded; any
// other gets the display's own renderer, drawing into textures where it can,
// and gives it up for the software one when it turns out to be a
// rasterizer on the processor after all.
SDL_Renderer* create_window_renderer(SDL_Window* window);

// SDL's software renderer's picture: the screen's pixels (width x height,
// 0xAARRGGBB) scaled by scale_x x scale_y, then smoothly into area, straight
// into the window's surface (picture_scaling.h: the pixels SDL's own two
// steps give), the border around the area black. False where the surface is
// not of the pixels' 32-bit layout: the renderer then draws as usual.
bool scale_into_window_surface(SDL_Window* window, SDL_Renderer* renderer, PictureScaling* scaling,
                               const uint32_t* pixels, int width, int height, int scale_x,
                               int scale_y, const SDL_Rect& area);

}  // namespace dos
