// The window's renderer choice and the software renderer's picture
// (window_renderer.h).
#include "dos/sdl/window_renderer.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "dos/sdl/desktop.h"

namespace dos {
namespace {

// Whether the renderer draws through OpenGL that the processor rasterizes
// (Mesa's llvmpipe and softpipe: a virtual X server, a machine without a
// graphics driver). There every present wakes the rasterizer's threads for
// the whole window: SDL's own software renderer does the same drawing for
// a fraction of the processor's time.
bool RastersOnTheProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr ||
      std::strncmp(info.name, "opengl", 6) != 0)
    return false;
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get_string != nullptr ? get_string(kGlRenderer) : nullptr;
  if (name == nullptr) return false;
  const std::string gl(reinterpret_cast<const char*>(name));
  return gl.find("llvmpipe") != std::string::npos || gl.find("softpipe") != std::string::npos ||
         gl.find("Software Rasterizer") != std::string::npos;
}

// SDL's software renderer on the window's own surface, which goes to the
// display as it is, not through OpenGL.
SDL_Renderer* SoftwareRenderer(SDL_Window* window) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  return renderer != nullptr ? renderer : SDL_CreateRenderer(window, -1, 0);
}

}  // namespace

SDL_Renderer* create_window_renderer(SDL_Window* window) {
  const char* asked = std::getenv("SDL_RENDER_DRIVER");
  const bool driver_asked = asked != nullptr && *asked != 0;
  if (!driver_asked && desktop_draws_gl_on_processor(window)) return SoftwareRenderer(window);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
  if (renderer == nullptr) return SDL_CreateRenderer(window, -1, 0);
  if (driver_asked || !RastersOnTheProcessor(renderer)) return renderer;
  SDL_DestroyRenderer(renderer);
  return SoftwareRenderer(window);
}

bool scale_into_window_surface(SDL_Window* window, SDL_Renderer* renderer, PictureScaling* scaling,
                               const uint32_t* pixels, int width, int height, int scale_x,
                               int scale_y, const SDL_Rect& area) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr || (surface->format->format != SDL_PIXELFORMAT_RGB888 &&
                             surface->format->format != SDL_PIXELFORMAT_ARGB8888))
    return false;
  if (area.x < 0 || area.y < 0 || area.x + area.w > surface->w || area.y + area.h > surface->h)
    return false;
  // What the renderer was asked to draw before goes first.
  SDL_RenderFlush(renderer);
  const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  const SDL_Rect border[] = {{0, 0, surface->w, area.y},
                             {0, area.y + area.h, surface->w, surface->h - area.y - area.h},
                             {0, area.y, area.x, area.h},
                             {area.x + area.w, area.y, surface->w - area.x - area.w, area.h}};
  SDL_FillRects(surface, border, 4, black);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  auto* rows = static_cast<uint8_t*>(surface->pixels);
  scaling->scale(pixels, width, height, scale_x, scale_y,
                 reinterpret_cast<uint32_t*>(rows + static_cast<size_t>(area.y) * surface->pitch +
                                             static_cast<size_t>(area.x) * 4),
                 area.w, area.h, surface->pitch / 4);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return true;
}

}  // namespace dos
