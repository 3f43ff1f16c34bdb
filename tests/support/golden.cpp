/*
 * Compares a captured RGB picture with the PNG stored for it under tests/golden and fails the test
 * on any differing pixel. Each well-formed capture is first written to the build tree as a
 * screenshot. Then it either replaces the golden picture, when updating is switched on, or is
 * compared with it. A failed comparison leaves the new picture in the golden-diff folder, with a
 * difference picture when the sizes agree.
 */
#include "tests/support/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/video/png.h"
#include "platform/video/video.h"

namespace testing_support {

namespace {

std::filesystem::path BuildFolder(const char* name)
{
    std::filesystem::path dir = std::filesystem::path(TDR_BINARY_DIR) / name;
    std::filesystem::create_directories(dir);
    return dir;
}

// Unset, empty or anything starting with '0' means off; "1" or "yes" means on.
bool Updating()
{
    const char* value = std::getenv("TDR_UPDATE_GOLDEN");
    return value != nullptr && value[0] != '\0' && value[0] != '0';
}

bool Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& rgb, int width, int height)
{
    return platform::WritePng(path.string(), width, height, 3, rgb.data());
}

// The differing pixels in red over a dimmed grey copy of the golden, so a difference shows at a glance.
std::vector<std::uint8_t> DiffPicture(const std::vector<std::uint8_t>& golden, const std::vector<std::uint8_t>& shot)
{
    // Both pictures must have the same size, because `shot` is indexed by the length of `golden`.
    // The caller checks that first.
    std::vector<std::uint8_t> diff(golden.size());
    for (std::size_t at = 0; at + 2 < golden.size(); at += 3) {
        bool same = golden[at] == shot[at] && golden[at + 1] == shot[at + 1] && golden[at + 2] == shot[at + 2];
        // Dividing the sum of three channels by 6 gives half their average, so white becomes 127
        // and the red stands out.
        auto grey = static_cast<std::uint8_t>((golden[at] + golden[at + 1] + golden[at + 2]) / 6);
        diff[at] = same ? grey : 255;
        diff[at + 1] = same ? grey : 0;
        diff[at + 2] = same ? grey : 0;
    }
    return diff;
}

}  // namespace

// A pixel counts once however many of its channels differ. Pixels beyond the end of the shorter
// buffer are not counted, so sizes have to be compared separately.
std::size_t CountDifferingPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    std::size_t count = 0;
    for (std::size_t at = 0; at + 2 < a.size() && at + 2 < b.size(); at += 3) {
        if (a[at] != b[at] || a[at + 1] != b[at + 1] || a[at + 2] != b[at + 2]) ++count;
    }
    return count;
}

bool WriteScreenshot(const std::string& name, const std::vector<std::uint8_t>& rgb, int width, int height)
{
    // The length is checked first, so a buffer that doesn't fit the dimensions is never handed to
    // the PNG writer.
    return rgb.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3 &&
           Write(BuildFolder("screenshots") / (name + ".png"), rgb, width, height);
}

void ExpectMatchesGolden(const std::string& name, const std::vector<std::uint8_t>& rgb, int width, int height)
{
    // Checked before the size test, where a negative dimension cast to size_t would turn into a
    // huge number.
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    ASSERT_EQ(rgb.size(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) << name;
    EXPECT_TRUE(WriteScreenshot(name, rgb, width, height)) << name;

    std::filesystem::path golden = std::filesystem::path(TDR_SOURCE_DIR) / "tests" / "golden" / (name + ".png");
    // Returns before the old golden picture is read, so a difference cannot fail an updating run.
    if (Updating()) {
        EXPECT_TRUE(Write(golden, rgb, width, height)) << "could not write " << golden;
        return;
    }
    std::filesystem::path fresh = BuildFolder("golden-diff") / (name + ".new.png");
    platform::PngPicture expected;
    if (!platform::ReadPng(golden.string(), &expected)) {
        Write(fresh, rgb, width, height);
        ADD_FAILURE() << "no golden picture " << golden << " (the capture is " << fresh
                      << "); TDR_UPDATE_GOLDEN=1 writes it";
        return;
    }
    // Equal byte counts would not be enough: 10 x 20 and 20 x 10 hold the same number of pixels.
    if (expected.width != width || expected.height != height) {
        Write(fresh, rgb, width, height);
        ADD_FAILURE() << name << ": the capture is " << width << " x " << height << ", the golden picture "
                      << expected.width << " x " << expected.height << "; new picture " << fresh;
        return;
    }
    // There is no tolerance; one pixel off by one in one channel fails.
    std::size_t differing = CountDifferingPixels(expected.rgb, rgb);
    if (differing != 0) {
        Write(fresh, rgb, width, height);
        Write(BuildFolder("golden-diff") / (name + ".diff.png"), DiffPicture(expected.rgb, rgb), width, height);
        ADD_FAILURE() << name << ": " << differing << " of " << width * height
                      << " pixels differ from the golden picture " << golden << "; new picture " << fresh;
    }
}

void ExpectShownPictureMatchesGolden(const std::string& name)
{
    std::vector<std::uint8_t> rgb;
    ASSERT_TRUE(platform::CaptureShownPicture(&rgb)) << name << ": nothing shown to capture";
    // The size is fixed, so a capture of any length other than 640 * 480 * 3 = 921600 bytes fails
    // the size check.
    ExpectMatchesGolden(name, rgb, 640, 480);
}

}  // namespace testing_support
