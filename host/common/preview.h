// The preview screen: before a KROMAT command line runs on the model, its
// text screen is filled with what shows colours best: a chart of all 16 x
// 16 attributes, the 16 PC colour names, sample text in code page 437. The
// command then changes the model's DAC and palette registers as on a PC,
// and the picture shows the chart through them, in a border of the
// overscan colour.
#pragma once

#include <string>
#include <vector>

namespace preview {

// Border around the picture, in pixels, that shows the overscan colour.
constexpr int DEFAULT_BORDER = 16;

// Fills the model's 80x25 colour text screen (mode 3, as a reset model
// has it) and puts the cursor on the line where the program's own
// messages will appear; `title` heads the screen. Throws
// std::runtime_error in any other mode.
void draw_screen(const std::string& title);

// "KROMAT /L CAMPBELL.PAL /B 1": the title for a command line.
std::string title_for(const std::vector<std::string>& words);

}  // namespace preview
