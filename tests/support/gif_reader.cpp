// The reader, through giflib.
#include "tests/support/gif_reader.h"

#include <gif_lib.h>

#include <cstring>

namespace giftest {

bool read_gif(const std::string& path, Animation* animation, std::string* error) {
  int code = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
  if (gif == nullptr) {
    *error = GifErrorString(code);
    return false;
  }
  if (DGifSlurp(gif) == GIF_ERROR) {
    *error = GifErrorString(gif->Error);
    // DGifCloseFile frees gif, so the reason is copied out of gif->Error before the close.
    DGifCloseFile(gif, &code);
    return false;
  }
  animation->width = gif->SWidth;
  animation->height = gif->SHeight;
  animation->frames.clear();
  // The loop extension comes before the first frame (giflib keeps it there).
  if (gif->ImageCount > 0) {
    const SavedImage& first = gif->SavedImages[0];
    for (int i = 0; i < first.ExtensionBlockCount; ++i) {
      const ExtensionBlock& b = first.ExtensionBlocks[i];
      if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
          std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0)
        animation->loops = true;
    }
  }
  // One screen serves the whole file: each frame is drawn over what the earlier ones left, and a
  // copy is stored with the frame, so later drawing leaves the stored ones alone.
  std::vector<uint32_t> screen(static_cast<size_t>(gif->SWidth) * gif->SHeight, 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& d = image.ImageDesc;
    // A frame's own palette goes before the file's shared one.
    const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
    GraphicsControlBlock control{};
    control.DelayTime = -1;
    DGifSavedExtensionToGCB(gif, i, &control);
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        // The remainder keeps an index past the palette's end inside it: with 4 colours, index 6
        // reads entry 2.
        const GifColorType c = map->Colors[image.RasterBits[y * d.Width + x] % map->ColorCount];
        // Left and Top shift the frame's pixel onto the screen: on a screen 320 wide, the first
        // pixel of a frame at Left 10, Top 2 is 2 * 320 + 10 = 650.
        screen[static_cast<size_t>(d.Top + y) * gif->SWidth + d.Left + x] =
            (static_cast<uint32_t>(c.Red) << 16) | (c.Green << 8) | c.Blue;
      }
    animation->frames.push_back(
        {d.Left, d.Top, d.Width, d.Height, d.ColorMap != nullptr, control.DelayTime, screen});
  }
  DGifCloseFile(gif, &code);
  return true;
}

}  // namespace giftest
