// Prompts name what the player holds: after a key the screens name keys, as
// they always did; after a pad's press they show the pad's own buttons, drawn
// in its family's marks (platform/PadGlyphs.h), and go back to keys at the
// next key. Each screen that names a control asks here and draws its lines
// again when `PromptInputs` has moved on since it drew them.
#pragma once
#include <vector>

#include "platform/PadGlyphs.h"
#include "stage/World.h"

// Whether the player's last press was a pad's, and the family of that pad.
bool PromptsOnPad();
plat::PadFamily PromptFamily();
// Counts every change of what the prompts name (keys or a pad, the pad's
// family): a screen that drew its prompts at another count draws them again.
unsigned PromptInputs();

// The pad's controls a prompt shows for an action: its first pad control
// bound now; none when it has no pad control.
std::vector<plat::Control> PadPromptOf(int action);

// A line of pad prompts on `b`: at x, y (its top), or centred over `band`
// (filled with `ground` first, as the title writes its lines again).
void DrawPadPrompts(TBitmap& b, int x, int y, const std::vector<plat::PadPrompt>& parts, int height, plat::Colour ink,
                    plat::Colour ground);
void PadPromptsOver(TBitmap& b, const plat::Rect& band, const std::vector<plat::PadPrompt>& parts, int height,
                    plat::Colour ink, plat::Colour ground);

// The title's lines that name controls, over its picture, with the pad's
// buttons: the line of keys at the top (how to play, options, the editor)
// and "PUSH (the confirming button)". Nothing after a key's press, nor for
// the classic picture, which stays as drawn.
void PadRelabelTitle(TBitmap& title);
// The how-to page's lines of keys with the pad's controls, after a pad's
// press.
void PadRelabelHowTo(TBitmap& page);
// The pad's lines of the options screen's foot and the editor's strip.
std::vector<plat::PadPrompt> OptionsPadFoot(int line);
std::vector<plat::PadPrompt> EditorPadStrip(int line);
