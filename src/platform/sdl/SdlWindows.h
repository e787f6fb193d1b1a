// Window and presenting: the game window, which composes its two picture
// layers into one 512 x 432 frame and shows it when it changed, and the black
// backdrop behind it with its hint label. Input, sound and the loop live in
// SdlInput, SdlAudio and SdlBackend.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/WindowFit.h"

namespace plat::sdl {

constexpr int kClientWidth = 512;
constexpr int kClientHeight = 432;
// The game window's texture holds the window surface's own order of the
// colours (red high), which every renderer takes as it is and the software
// renderer copies to the window without a conversion; the game's pictures
// keep theirs (red low), swapped as changed rows go up.
constexpr Uint32 kFieldTextureFormat = SDL_PIXELFORMAT_RGB888;

// A renderer for a window; the software one when the preferred one fails.
SDL_Renderer* MakeRenderer(SDL_Window* window);

// The game's icon (a BMP whose fuchsia is transparent); nothing when missing.
void SetWindowIcon(SDL_Window* window, const char* bmpFile);

// Where a client area of w x h goes so that it and its frame sit in the
// middle of `area` (the frame's top-left corner never above or left of it).
SDL_Point CentredIn(const SDL_Rect& area, int w, int h, const FrameExtents& frame);

class SdlMainWindow final : public MainWindow {
 public:
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  bool mustPresent = true;  // the last frame shown is no longer on screen
  bool paused = false;      // the "PAUSE" sign is drawn over the frame

  ~SdlMainWindow() override { Release(); }
  void Release();

  void SetCaption(const std::string& utf8) override;
  std::string Caption() const override { return caption_; }
  void Close() override;
  bool Closed() const override { return closed_; }
  void Focus() override;

  // The 512 x 432 frame fills the window at the largest whole scale that
  // fits, nearest neighbour, centred on black. Call once the renderer exists.
  void SetUpScaling();
  // Desktop fullscreen (cursor hidden) or back to the window's size and place.
  void SetFullscreen(bool on);
  bool Fullscreen() const { return fullscreen_; }
  // The window manager's frame around the window as SDL knows it now.
  FrameExtents Borders() const;

  // Black, then Image1, then Image2; shown only when it differs from what is
  // already on screen, so a still title costs no upload.
  void Redraw();
  int64_t FramesShown() const { return framesShown_; }

 private:
  void Put(const Layer& layer);
  void PutSign();
  // The rows of a client-sized picture (rows pitch pixels apart) against
  // shown_, band by band: changed bands go up and into shown_. Rows that
  // `touched` leaves out are not even compared. False when nothing changed.
  bool UploadChangedRows(const uint32_t* first, size_t pitch, const std::vector<bool>* touched = nullptr);
  // Which rows of the field were drawn on since it was last shown, from its
  // damage log; null when the log cannot tell (it was not ours), and the
  // log begins again.
  const std::vector<bool>* TakeFieldRows();
  // Rows [y, y + h) of the picture into the texture, colours swapped.
  bool UploadRows(const uint32_t* first, size_t pitch, int y, int h);
  // Whether the picture covers the whole of what the renderer draws, so
  // that no border needs clearing.
  bool CoversOutput() const;

  std::string caption_;
  bool closed_ = false;
  bool fullscreen_ = false;
  // After the frame was put on or taken off, waits (a moment at most) until
  // SDL has heard of the new frame: SDL places a window by its frame, and a
  // place given while it still knows the old one puts the window off by it.
  void AwaitFrame(const FrameExtents& want) const;
  SDL_Rect windowed_{0, 0, kClientWidth, kClientHeight};  // size and place to go back to
  FrameExtents windowedFrame_;                            // the frame it had there
  std::vector<uint32_t> frame_, shown_;
  std::vector<Rect> fieldLog_;  // Image1's damage log
  std::vector<bool> fieldRows_;
  bool shownField_ = false;  // shown_ holds the field as it was, nothing over it
  int64_t framesShown_ = 0;
};

class SdlBackdrop final : public BackdropWindow {
 public:
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SdlMainWindow* main = nullptr;

  ~SdlBackdrop() override { Release(); }
  void Release();

  void Show() override;
  void Hide() override;
  bool Visible() const override { return visible_; }
  void SetLabel(const Bitmap& label) override;
  void Redraw();
  // Paints the window if it was shown or uncovered since it was last painted.
  // The loop calls this after the game's own frame: the first paint of a
  // desktop-sized window is slow, and the game's picture comes first.
  void RedrawIfDue() {
    if (due_) Redraw();
  }
  void MustRedraw() { due_ = true; }
  // While the game covers the screen the backdrop has nothing to hide: its
  // window stays down, but whether it is "shown" (F9) is kept for later.
  void SetSuppressed(bool suppressed);

 private:
  bool visible_ = false;
  bool suppressed_ = false;
  bool due_ = false;
  SDL_Texture* label_ = nullptr;
  int labelW_ = 0, labelH_ = 0;
};

}  // namespace plat::sdl
