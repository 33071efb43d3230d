#pragma once
// The hard line break of dialogue texts: "<br>" becomes a line feed, then a line feed goes
// in after every lineLengthLimit characters counted from the start of the text (line feeds
// included), as long as at least one more character follows; words are cut where the
// count falls. Characters are Unicode code points, so a letter is never cut in half.

#include <string>

namespace game {

// limitPlusOne is the limit plus one (what the dialogue keeps); 1 or less only replaces
// "<br>".
std::string BreakDialogLines(std::string text, int limitPlusOne);

}  // namespace game
