/*
 * Draws the game's 512 x 432 frame into an SDL window and keeps a black backdrop window with a
 * label behind it. SdlMainWindow::Redraw either sends the field's changed rows straight from
 * Image1, using the damage log TakeFieldRows hands out and takes back, or composes the layers,
 * sign and pause sign into frame_. Either way it uploads only bands of rows that differ from
 * shown_, the copy of what the texture already holds. SetFullscreen switches between a bordered
 * window and a borderless display-sized one, waiting in AwaitFrame for SDL to learn the new frame
 * before moving it. Showing or hiding the backdrop hands the focus back to the main window.
 */
#include "platform/sdl/SdlWindows.h"

#include <sys/stat.h>
#include <algorithm>
#include <cstring>

#include "platform/Bmp.h"

namespace plat::sdl {

// Flags 0 lets SDL choose any renderer and -1 the first driver that can serve it; if that fails
// the software renderer is tried, and null means both failed.
SDL_Renderer* MakeRenderer(SDL_Window* window) {
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, 0);
  if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  return r;
}

void SetWindowIcon(SDL_Window* window, const char* bmpFile) {
  struct stat st {};
  // Only a regular file is passed to the loader, so a missing icon, or a directory of that name,
  // leaves the window's icon as it was.
  if (::stat(bmpFile, &st) != 0 || !S_ISREG(st.st_mode)) return;
  Bitmap icon;
  std::string err;
  if (!LoadBmp(bmpFile, icon, err)) return;
  // ABGR8888 packs red in the low byte, the order the Bitmap's pixels keep, so each pixel goes
  // across with no channel swap.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, icon.Width(), icon.Height(), 32, SDL_PIXELFORMAT_ABGR8888);
  if (!s) return;
  for (int y = 0; y < icon.Height(); ++y) {
    auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch));
    const uint32_t* src = icon.Row(y);
    for (int x = 0; x < icon.Width(); ++x) {
      // The source's top byte is ignored: fuchsia becomes a fully transparent zero, and every
      // other colour gets full alpha in the top byte.
      uint32_t c = src[x] & 0xFFFFFF;
      dst[x] = c == clFuchsia ? 0 : (c | 0xFF000000u);
    }
  }
  SDL_SetWindowIcon(window, s);
  SDL_FreeSurface(s);
}

// Example: area at x 0 and 1920 wide, client 512, frame 4 left and 4 right: outer width 520, (1920
// - 520) / 2 = 700, x = 704, the client's edge inside the frame. An area narrower than the outer
// size clamps the gap to 0.
SDL_Point CentredIn(const SDL_Rect& area, int w, int h, const FrameExtents& frame) {
  const int outerW = w + frame.Left + frame.Right, outerH = h + frame.Top + frame.Bottom;
  return SDL_Point{area.x + std::max(0, (area.w - outerW) / 2) + frame.Left,
                   area.y + std::max(0, (area.h - outerH) / 2) + frame.Top};
}

// ------------------------------------------------------------ main window ----
void SdlMainWindow::SetUpScaling() {
  // The renderer draws at 512 x 432 and scales only by whole factors, leaving black bars; the
  // window cannot shrink below one to one.
  SDL_RenderSetLogicalSize(renderer, kClientWidth, kClientHeight);
  SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
  SDL_SetWindowMinimumSize(window, kClientWidth, kClientHeight);
}

// Fullscreen is a borderless window over the whole display, which every
// window manager (and a display with none, where the WM-driven fullscreen
// state never arrives) shows the same way; the picture is scaled as ever.
void SdlMainWindow::SetFullscreen(bool on) {
  // Nothing happens without a window or when already in the wanted state, so windowed_ is never
  // overwritten with the fullscreen size.
  if (!window || on == fullscreen_) return;
  if (on) {
    // A negative display index falls back to display 0; if its bounds cannot be read, nothing
    // changes and fullscreen_ keeps its value.
    int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(display, &bounds) != 0) return;
    // Place, size and frame are saved before the border goes, so that the way back can restore all
    // three.
    SDL_GetWindowPosition(window, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window, &windowed_.w, &windowed_.h);
    windowedFrame_ = Borders();
    SDL_SetWindowBordered(window, SDL_FALSE);
    // The border is dropped and SDL is given time to see that before the move, so the window lands
    // on the display's corner and not off by the old frame.
    AwaitFrame(FrameExtents{});
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
  } else {
    // On the way back the frame is put back and awaited first, then the saved size and place are
    // applied.
    SDL_SetWindowBordered(window, SDL_TRUE);
    AwaitFrame(windowedFrame_);
    SDL_SetWindowSize(window, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window, windowed_.x, windowed_.y);
  }
  fullscreen_ = on;
  // mustPresent makes the next Redraw send and present the whole frame, since the resize leaves
  // the old picture off screen.
  SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
  mustPresent = true;
}

FrameExtents SdlMainWindow::Borders() const {
  FrameExtents f;
  // SDL fills top, left, bottom and right in that order; when it cannot tell, the result is the
  // empty FrameExtents{}, read as a window with no frame.
  if (!window || SDL_GetWindowBordersSize(window, &f.Top, &f.Left, &f.Bottom, &f.Right) != 0) return FrameExtents{};
  return f;
}

void SdlMainWindow::AwaitFrame(const FrameExtents& want) const {
  // Without a window manager there never was a frame, and nothing to wait for.
  if (windowedFrame_.Left == 0 && windowedFrame_.Right == 0 && windowedFrame_.Top == 0 && windowedFrame_.Bottom == 0)
    return;
  // Polls every 5 ms for half a second at most; SDL_TICKS_PASSED copes with the tick counter
  // wrapping, so a window manager that never reports the wanted frame costs only that wait.
  const Uint32 until = SDL_GetTicks() + 500;
  for (;;) {
    // Pumping events lets SDL take in the window manager's news about the frame; without it
    // Borders() would keep reporting the old one.
    SDL_PumpEvents();
    const FrameExtents now = Borders();
    if (now.Left == want.Left && now.Right == want.Right && now.Top == want.Top && now.Bottom == want.Bottom) return;
    if (SDL_TICKS_PASSED(SDL_GetTicks(), until)) return;
    SDL_Delay(5);
  }
}

// Texture, then renderer, then window, as each belongs to the next; the pointers are nulled so the
// destructor's call after an explicit Release does nothing.
void SdlMainWindow::Release() {
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
}

void SdlMainWindow::SetCaption(const std::string& utf8) {
  // The caption is kept even before a window exists, so Caption() still reports it.
  caption_ = utf8;
  if (window) SDL_SetWindowTitle(window, utf8.c_str());
}

void SdlMainWindow::Close() {
  // OnClose runs only on the first call; the window is then hidden, not destroyed, and stays
  // Release's to free.
  if (closed_) return;
  closed_ = true;
  if (OnClose) OnClose();
  if (window) SDL_HideWindow(window);
}

void SdlMainWindow::Focus() {
  if (!window || closed_) return;
  SDL_RaiseWindow(window);
  // Without a window manager nobody else hands out the keyboard focus.
  SDL_SetWindowInputFocus(window);
}

void SdlMainWindow::Redraw() {
  // The damage log is taken and restarted on every call, before any early return, so that the rows
  // marked next time are only those drawn after this point.
  const std::vector<bool>* touched = TakeFieldRows();
  if (!renderer || !texture || closed_) return;
  // The whole frame goes up when the screen was disturbed or shown_ is not yet client-sized, as on
  // the first call.
  const bool whole = mustPresent || shown_.size() != size_t(kClientWidth) * kClientHeight;
  const Bitmap& field = Image1.Picture;
  // The direct path needs the field to cover the client area with no second layer, no sign and no
  // pause sign over it.
  const bool fieldAlone = Image1.Visible && field.Width() >= kClientWidth && field.Height() >= kClientHeight &&
                          !(Image2.Visible && !Image2.Picture.Empty()) && !(Sign.Visible && !Sign.Picture.Empty()) &&
                          !paused;
  if (fieldAlone && !whole) {
    // A play tick: the field covers the client area by itself, so its rows
    // are compared and sent up as they are, with no composed copy.
    // Rows the field's log leaves out are still what was shown, so long as
    // nothing was shown over them.
    const bool known = shownField_;
    shownField_ = true;
    // touched may skip rows only when shown_ already holds the bare field; after a composed frame
    // every row is compared. No changed row means nothing is presented.
    if (!UploadChangedRows(field.Row(0), size_t(field.Stride()), known ? touched : nullptr)) return;
  } else {
    shownField_ = false;
    // frame_ starts black on every composed redraw, so layers smaller than the client area leave
    // black around them.
    frame_.assign(size_t(kClientWidth) * kClientHeight, 0);
    Put(Image1);
    Put(Image2);
    if (Sign.Visible && !Sign.Picture.Empty()) {
      // The sign is clipped to the client area: SignX of -10 copies from the picture's column 10
      // into client column 0.
      const int x0 = std::max(0, SignX), y0 = std::max(0, SignY);
      const int x1 = std::min(kClientWidth, SignX + Sign.Picture.Width());
      const int y1 = std::min(kClientHeight, SignY + Sign.Picture.Height());
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) frame_[size_t(y) * kClientWidth + x] = Sign.Picture.Row(y - SignY)[x - SignX];
    }
    if (paused) PutSign();
    if (whole) {
      if (!UploadRows(frame_.data(), kClientWidth, 0, kClientHeight)) return;
      // shown_ takes frame_'s contents by swap; frame_ is refilled on the next composed redraw, so
      // what it holds after the swap never matters.
      shown_.swap(frame_);
    } else if (!UploadChangedRows(frame_.data(), kClientWidth)) {
      // The texture still holds what was shown last: only the bands of rows
      // that changed went up, a play tick's few characters, not the frame.
      return;
    }
  }
  // When the integer scale leaves bars, the output is cleared first so that no leftover pixels
  // show in them.
  if (!CoversOutput()) SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
  framesShown_ += 1;
  mustPresent = false;
}

const std::vector<bool>* SdlMainWindow::TakeFieldRows() {
  Bitmap& field = Image1.Picture;
  // The rows are known only if Image1 still logs into the list handed out last time; otherwise
  // null makes Redraw compare every row.
  const bool ours = field.DamageLog == &fieldLog_;
  if (ours) {
    fieldRows_.assign(kClientHeight, false);
    // Each rectangle marks rows [Top, Bottom), clipped to the client height; columns do not
    // matter, as whole rows go up.
    for (const Rect& r : fieldLog_)
      for (int y = std::max(0, r.Top); y < std::min(kClientHeight, r.Bottom); ++y) fieldRows_[size_t(y)] = true;
  }
  fieldLog_.clear();
  field.DamageLog = &fieldLog_;
  return ours ? &fieldRows_ : nullptr;
}

bool SdlMainWindow::UploadChangedRows(const uint32_t* first, size_t pitch, const std::vector<bool>* touched) {
  const size_t w = kClientWidth;
  auto row = [&](int y) { return first + size_t(y) * pitch; };
  auto same = [&](int y) {
    // A row counts as unchanged when the log says it was not drawn on, or when its 4-byte pixels
    // match shown_.
    return (touched && !(*touched)[size_t(y)]) || std::memcmp(row(y), &shown_[y * w], w * 4) == 0;
  };
  bool changed = false;
  int y = 0;
  while (y < kClientHeight) {
    if (same(y)) {
      ++y;
      continue;
    }
    // A band ends after a few unchanged rows, so that a sprite's rows that
    // happen to match do not split it into many uploads.
    int end = y + 1, quiet = 0;
    // The scan stops after 8 unchanged rows running; end stays one past the last changed row.
    // Example: rows 10, 11 and 15 changed, 12 to 14 not, give one band from 10 to 15 (end 16).
    for (int k = y + 1; k < kClientHeight && quiet < 8; ++k) {
      if (same(k)) {
        ++quiet;
      } else {
        quiet = 0;
        end = k + 1;
      }
    }
    UploadRows(first, pitch, y, end - y);
    // The band's rows are copied into shown_, so the next comparison is against what the texture
    // now holds.
    for (int k = y; k < end; ++k) std::memcpy(&shown_[k * w], row(k), w * 4);
    changed = true;
    y = end;
  }
  return changed;
}

bool SdlMainWindow::UploadRows(const uint32_t* first, size_t pitch, int y, int h) {
  const SDL_Rect band{0, y, kClientWidth, h};
  void* pixels = nullptr;
  int texturePitch = 0;
  // Only the band's rectangle is locked; a failed lock uploads nothing and returns false.
  if (SDL_LockTexture(texture, &band, &pixels, &texturePitch) != 0) return false;
  for (int k = 0; k < h; ++k) {
    const uint32_t* src = first + size_t(y + k) * pitch;
    auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + size_t(k) * size_t(texturePitch));
    for (int x = 0; x < kClientWidth; ++x) {
      const uint32_t c = src[x];
      // Bytes 0 and 2 trade places and byte 1 stays: 0x00112233 becomes 0x00332211, red low turned
      // to the texture's red high; the top byte is dropped.
      dst[x] = ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
    }
  }
  SDL_UnlockTexture(texture);
  return true;
}

bool SdlMainWindow::CoversOutput() const {
  int w = 0, h = 0;
  float sx = 1, sy = 1;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) return false;
  SDL_RenderGetScale(renderer, &sx, &sy);
  SDL_Rect view{};
  SDL_RenderGetViewport(renderer, &view);
  // True only when the viewport starts at the output's corner and the scaled client area equals
  // the output size, as at scale 2 on a 1024 x 864 output.
  return view.x == 0 && view.y == 0 && int(float(kClientWidth) * sx) == w && int(float(kClientHeight) * sy) == h;
}

void SdlMainWindow::PutSign() {
  const Bitmap& sign = PauseSign();
  // Centred across at kPauseSignTop; a sign wider than the client area gets a negative x0 and is
  // copied from its own left edge, cut to 512 pixels.
  const int x0 = (kClientWidth - sign.Width()) / 2;
  const int w = std::min(sign.Width(), kClientWidth - std::max(0, x0));
  const int h = std::min(sign.Height(), kClientHeight - kPauseSignTop);
  for (int y = 0; y < h; ++y)
    std::memcpy(frame_.data() + size_t(kPauseSignTop + y) * kClientWidth + std::max(0, x0), sign.Row(y), size_t(w) * 4);
}

void SdlMainWindow::Put(const Layer& layer) {
  if (!layer.Visible || layer.Picture.Empty()) return;
  // Layers sit at the top-left corner, cut to the client area, and go across row by row at 4 bytes
  // a pixel.
  int w = std::min(kClientWidth, layer.Picture.Width());
  int h = std::min(kClientHeight, layer.Picture.Height());
  for (int y = 0; y < h; ++y)
    std::memcpy(frame_.data() + size_t(y) * kClientWidth, layer.Picture.Row(y), size_t(w) * 4);
}

// --------------------------------------------------------------- backdrop ----
void SdlBackdrop::Release() {
  // Label texture, then its renderer, then the window, the pointers nulled so a second call does
  // nothing.
  if (label_) SDL_DestroyTexture(label_);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  label_ = nullptr;
  renderer = nullptr;
  window = nullptr;
}

void SdlBackdrop::Show() {
  if (!window) return;
  // visible_ records that the backdrop is wanted even while suppressed, so lifting the suppression
  // shows it again.
  visible_ = true;
  if (suppressed_) return;
  SDL_ShowWindow(window);
  // The paint is left to RedrawIfDue, after the game's own frame.
  due_ = true;
  // It must lie behind the game, and the game keeps the keys.
  if (main) main->Focus();
}

void SdlBackdrop::Hide() {
  if (!window) return;
  SDL_HideWindow(window);
  visible_ = false;
  if (main) main->Focus();
}

void SdlBackdrop::SetSuppressed(bool suppressed) {
  // Only a change matters, and only for a wanted backdrop: suppressing hides the window without
  // touching visible_, and lifting it goes through Show to paint and refocus.
  if (suppressed == suppressed_) return;
  suppressed_ = suppressed;
  if (!visible_) return;
  if (suppressed) {
    if (window) SDL_HideWindow(window);
  } else {
    Show();
  }
}

void SdlBackdrop::SetLabel(const Bitmap& label) {
  if (label_) SDL_DestroyTexture(label_);
  label_ = nullptr;
  labelW_ = label.Width();
  labelH_ = label.Height();
  if (renderer && !label.Empty()) {
    // XBGR8888 keeps red low like the Bitmap, so the label goes up with no swap; the pitch is the
    // stride times 4 bytes. Its size is kept even when no texture is made.
    label_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_XBGR8888, SDL_TEXTUREACCESS_STATIC, labelW_, labelH_);
    if (label_) SDL_UpdateTexture(label_, nullptr, label.Row(0), label.Stride() * 4);
  }
  if (visible_) due_ = true;
}

void SdlBackdrop::Redraw() {
  due_ = false;
  // due_ is cleared first, so a hidden or suppressed backdrop does not keep asking to be painted.
  if (!renderer || !visible_ || suppressed_) return;
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  if (label_) {
    // The label is drawn at its own size at the top-left corner, not scaled.
    SDL_Rect dst{0, 0, labelW_, labelH_};
    SDL_RenderCopy(renderer, label_, nullptr, &dst);
  }
  SDL_RenderPresent(renderer);
}

}  // namespace plat::sdl
