// A stage shared as a link: its text packed small (a little LZ of the game's
// own, so that the page and the desktop read links with the same code and
// nothing outside the game is needed) and written in the characters an
// address may hold, after "#stage=". A link that someone typed, cut or
// damaged is refused with a reason, and reading it never goes outside the
// bytes it has.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace stagetool {

// The most characters the packed stage may take in a link, so that the
// whole address stays well within what mail, chats and browsers keep.
constexpr size_t MaxLinkChars = 1800;
// The most text a link may unpack to: a stage's text is about 1 KB.
constexpr size_t MaxLinkedText = 16 * 1024;
// What starts a link's fragment.
extern const char* const LinkPrefix;  // "#stage="

// The packed form: 2 bytes of length, then groups of a flag byte and up to
// eight items, each a byte as it is or a copy of earlier text (an offset up
// to 4096 back, a length of 3 to 273).
std::vector<uint8_t> PackText(const std::string& text);
// Unpacks `size` bytes into `out`, which may not grow past `most`. False,
// with why, for bytes that are not a whole packed text.
bool UnpackText(const uint8_t* data, size_t size, size_t most, std::string& out, std::string& why);

// Base64 in the characters an address takes as they are (RFC 4648's
// "base64url", without the padding).
std::string Base64Url(const std::vector<uint8_t>& bytes);
bool FromBase64Url(const std::string& text, std::vector<uint8_t>& bytes);

// "#stage=..." for a stage text; false with why when the link would be too
// long.
bool MakeStageLink(const std::string& text, std::string& fragment, std::string& why);
// The stage text a link holds: the link as a whole address, as its fragment
// alone, or as a file of it holds it (spaces and line ends around it are
// left out). False with why (damaged, too long, not a stage's link).
bool ReadStageLink(const std::string& link, std::string& text, std::string& why);
// Whether a stage's text may be played: false with why, the reader's or the
// checker's message.
bool CheckStageText(const std::string& text, std::string& why);
// ReadStageLink, and the stage read and checked as the game would play it:
// false with why, the reader's or the checker's message, for a stage that
// breaks a rule.
bool OpenStageLink(const std::string& link, std::string& text, std::string& why);

}  // namespace stagetool
