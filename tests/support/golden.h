// Golden pictures: a test's capture compared with tests/golden/NAME.png, pixel byte for pixel byte (the
// headless captures are deterministic).
//
// Every capture is also written to build*/screenshots/NAME.png, to be looked at. On a difference the
// test fails with the count of differing pixels and the capture is written beside the old picture, as
// build*/golden-diff/NAME.new.png (with NAME.diff.png: the differing pixels in red over a grey copy).
//
// Refreshing the goldens on purpose (then look at them and commit them):
//     TDR_UPDATE_GOLDEN=1 ctest --test-dir build-test -R 'PATTERN'
// writes every compared capture into tests/golden/ instead of comparing it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// `rgb`: width x height pixels, 3 bytes each, top row first. NAME: lower case, digits and '_'.
void ExpectMatchesGolden(const std::string& name, const std::vector<std::uint8_t>& rgb, int width, int height);
// The picture shown last (platform::CaptureShownPicture, 640 x 480) against its golden.
void ExpectShownPictureMatchesGolden(const std::string& name);

// Only writes the capture to build*/screenshots/NAME.png, for a picture that cannot be golden (one that
// shows a temporary path, say). False when it cannot be written.
bool WriteScreenshot(const std::string& name, const std::vector<std::uint8_t>& rgb, int width, int height);

// The pixels (3 bytes each) that differ between two pictures of one size.
std::size_t CountDifferingPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);

}  // namespace testing_support
