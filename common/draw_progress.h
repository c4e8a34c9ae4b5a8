#pragma once

namespace platform::forms {
class PictureBox;
}

namespace common {

// The percentage bar: red on white, the percent centred, the bar drawn in not-XOR so that the
// letters it covers turn white. Unless exactEnds, 0% shows as 1% and 100% as 99%.
void DrawProgress(platform::forms::PictureBox& box, float fraction, bool exactEnds = false);

} // namespace common
