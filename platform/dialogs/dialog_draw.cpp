// Drawing the dialogs with Dear ImGui, in the look of the game: a frosty pale client area under a deep
// blue title bar with a snowflake, icy buttons, white fields. Everything but the text fields, lists and
// drop-downs is drawn here with ImGui's draw lists over invisible buttons, so the look and the keyboard
// rules (dialog.cpp) stay ours. What the user does (clicks, typing) is queued as UiEvents on the dialog
// and delivered after the frame.
//
// Sections: 1. colours and labels  2. frame and title  3. buttons, checks, radios  4. text fields
//           5. combo and list boxes  6. scroll bars  7. tabs, pictures, animations  8. the dialog
#include "platform/dialogs/dialog_internal.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/dialogs/imgui_glue.h"

namespace platform {

namespace {

// --- 1. Colours and labels ----------------------------------------------------------------------------------

constexpr ImU32 kBorderOuter = IM_COL32(22, 48, 88, 255);
constexpr ImU32 kBorderInner = IM_COL32(120, 160, 206, 255);
constexpr ImU32 kTitleTop = IM_COL32(52, 110, 176, 255);
constexpr ImU32 kTitleBottom = IM_COL32(26, 62, 116, 255);
constexpr ImU32 kTitleText = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kClientTop = IM_COL32(238, 245, 252, 255);
constexpr ImU32 kClientBottom = IM_COL32(218, 232, 247, 255);
constexpr ImU32 kText = IM_COL32(18, 34, 60, 255);
constexpr ImU32 kTextDisabled = IM_COL32(128, 142, 162, 255);
// The faces come in top and bottom pairs for a vertical gradient. Pressed and disabled have a
// single colour each, so those states are filled flat.
constexpr ImU32 kFaceTop = IM_COL32(226, 238, 250, 255);
constexpr ImU32 kFaceBottom = IM_COL32(186, 210, 236, 255);
constexpr ImU32 kFaceHotTop = IM_COL32(240, 248, 255, 255);
constexpr ImU32 kFaceHotBottom = IM_COL32(200, 224, 248, 255);
constexpr ImU32 kFacePressed = IM_COL32(156, 188, 224, 255);
constexpr ImU32 kFaceDisabled = IM_COL32(214, 222, 232, 255);
constexpr ImU32 kEdge = IM_COL32(70, 108, 156, 255);
constexpr ImU32 kEdgeDefault = IM_COL32(22, 48, 88, 255);
constexpr ImU32 kFocus = IM_COL32(0, 112, 196, 255);
constexpr ImU32 kField = IM_COL32(252, 254, 255, 255);
constexpr ImU32 kFieldReadOnly = IM_COL32(234, 240, 247, 255);
constexpr ImU32 kMark = IM_COL32(24, 70, 140, 255);
constexpr ImU32 kGroupLine = IM_COL32(128, 158, 196, 255);
constexpr ImU32 kTrack = IM_COL32(214, 228, 244, 255);
// The alpha of 200 lets some of the title's gradient show through the flakes.
constexpr ImU32 kSnow = IM_COL32(220, 236, 255, 200);

// A label without its "&" marks, and the byte of the underlined letter (-1 none).
struct Label {
    // UTF-8 text as it is drawn, with "&&" already turned into a single "&".
    std::string text;
    // Counts bytes of `text`, not of the source string, so it can be compared with the offsets
    // Wrap works with.
    int mnemonic = -1;
};

// Walks the source once and copies everything but the marks. "&Save && exit" becomes "Save & exit"
// with mnemonic 0, and "A&&B&c" becomes "A&Bc" with mnemonic 3, the offset in the text built so
// far. If there are several marks the first one wins and the later ones are just dropped. An "&"
// that ends the string marks nothing and stays as text.
Label ParseLabel(const std::string& source)
{
    Label label;
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] == '&' && i + 1 < source.size()) {
            if (source[i + 1] == '&') {
                label.text += '&';
                ++i;
                continue;
            }
            if (label.mnemonic < 0) label.mnemonic = static_cast<int>(label.text.size());
            continue;
        }
        label.text += source[i];
    }
    return label;
}

// Measures the bytes [begin, end) in pixels at the font's own size. The huge maximum width and the
// wrap width of 0 keep ImGui from clipping or wrapping, so Wrap alone decides where lines break.
// Both offsets must lie within `text` and on character boundaries.
float TextWidth(ImFont* font, const std::string& text, std::size_t begin, std::size_t end)
{
    return font->CalcTextSizeA(font->FontSize, 1e9f, 0.0f, text.c_str() + begin, text.c_str() + end).x;
}

// One line of text with its mnemonic underlined (`mnemonic` a byte of `line`, or -1).
void DrawLine(ImDrawList* draw, ImFont* font, ImVec2 at, const std::string& line, int mnemonic, ImU32 colour)
{
    // Centring gives fractional positions. Whole pixels keep the glyphs and the underline sharp.
    at.x = std::floor(at.x);
    at.y = std::floor(at.y);
    draw->AddText(font, font->FontSize, at, colour, line.c_str(), line.c_str() + line.size());
    if (mnemonic >= 0 && mnemonic < static_cast<int>(line.size())) {
        // The underline must span a whole character, so the end moves past the UTF-8 continuation
        // bytes. For a two-byte letter at byte 3 the loop stops at 5, and the underline runs from
        // the width of the first 3 bytes to the width of the first 5.
        std::size_t next = static_cast<std::size_t>(mnemonic) + 1;
        while (next < line.size() && IsUtf8Continuation(line[next])) ++next;
        float x0 = at.x + TextWidth(font, line, 0, static_cast<std::size_t>(mnemonic));
        float x1 = at.x + TextWidth(font, line, 0, next);
        // The underline lies just below the glyph box, which is why DrawLabel spaces its lines by
        // the font size plus one.
        float y = at.y + font->FontSize;
        draw->AddLine(ImVec2(x0, y), ImVec2(x1, y), colour, 1.0f);
    }
}

// `mnemonic` is counted from the start of this line, so DrawLine can use it without knowing where
// the line stood in the label.
struct WrappedLine {
    std::string text;
    int mnemonic = -1;
};

// Breaks a label into lines: at "\n", and between words where a line would be wider than `width`.
std::vector<WrappedLine> Wrap(ImFont* font, const Label& label, float width)
{
    std::vector<WrappedLine> lines;
    const std::string& text = label.text;
    std::size_t start = 0;
    // The test is `<=` so that an empty label still gives one empty line, and a label ending in
    // "\n" gives an empty last line. DrawLabel counts these lines when it centres the block
    // vertically.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // Greedy word wrap inside [start, end).
        std::size_t lineStart = start;
        while (true) {
            std::size_t cut = end;
            // A width of 0 or less turns word wrapping off, and only "\n" breaks lines. DrawLabel
            // passes 0 when its caller doesn't want wrapping.
            if (width > 0 && TextWidth(font, text, lineStart, end) > width) {
                std::size_t lastSpace = std::string::npos;
                for (std::size_t i = lineStart; i < end; ++i) {
                    // Later spaces overwrite earlier ones, so the loop ends with the last space
                    // whose preceding text still fits. A line is cut at spaces only, never inside
                    // a word.
                    if (text[i] == ' ' && TextWidth(font, text, lineStart, i) <= width) lastSpace = i;
                }
                // A space at the very start of the line is no use as a break, since it would give
                // an empty line.
                if (lastSpace != std::string::npos && lastSpace > lineStart) cut = lastSpace;
            }
            WrappedLine line;
            line.text = text.substr(lineStart, cut - lineStart);
            // Moves the mnemonic from label offsets to line offsets. In "Load game" with mnemonic
            // 5, broken after "Load", the first line covers bytes 0 to 3 and gets none, while the
            // second starts at 5 and gets mnemonic 0. At most one line receives it.
            if (label.mnemonic >= static_cast<int>(lineStart) && label.mnemonic < static_cast<int>(cut)) {
                line.mnemonic = label.mnemonic - static_cast<int>(lineStart);
            }
            lines.push_back(line);
            if (cut >= end) break;
            lineStart = cut + 1;  // the space that broke the line is dropped
        }
        if (end >= text.size()) break;
        start = end + 1;
    }
    return lines;
}

enum class Align { Left, Centre, Right };

// The one way control captions and titles reach the screen, apart from a group box's title: the
// "&" marks are parsed, the text is split into lines, and each line is placed by itself, so
// centred and right-aligned text lines up line by line. `source` is the raw text with its marks
// still in it.
void DrawLabel(ImDrawList* draw, ImFont* font, ImVec2 min, ImVec2 max, const std::string& source, ImU32 colour,
               Align align, bool centreVertically, bool wrap)
{
    Label label = ParseLabel(source);
    float width = max.x - min.x;
    std::vector<WrappedLine> lines = Wrap(font, label, wrap ? width : 0.0f);
    float lineHeight = font->FontSize + 1.0f;
    float y = min.y;
    // Two lines of a 14 pixel font in a 40 pixel high box take 2 * 15 = 30 pixels and start 5
    // down. A block taller than the box would give a negative offset, so it is held at 0 and the
    // first line stays visible while the last ones are clipped.
    if (centreVertically)
        y = min.y + std::max(0.0f, (max.y - min.y - lineHeight * static_cast<float>(lines.size())) / 2.0f);
    // The clip is intersected with the one already in force, so text that is too long is cut at
    // its rectangle and can't get out of the dialog either.
    draw->PushClipRect(min, max, true);
    for (const auto& line : lines) {
        float lineWidth = TextWidth(font, line.text, 0, line.text.size());
        float x = min.x;
        if (align == Align::Centre) x = min.x + (width - lineWidth) / 2.0f;
        if (align == Align::Right) x = max.x - lineWidth;
        DrawLine(draw, font, ImVec2(x, y), line.text, line.mnemonic, colour);
        y += lineHeight;
    }
    draw->PopClipRect();
}

// Sets single pixels at every second position along the four sides, in the manner of a classic
// focus rectangle. `max` is exclusive: the right and bottom dots lie one pixel inside it.
void DottedRect(ImDrawList* draw, ImVec2 min, ImVec2 max, ImU32 colour)
{
    for (float x = min.x; x < max.x; x += 2) {
        draw->AddRectFilled(ImVec2(x, min.y), ImVec2(x + 1, min.y + 1), colour);
        draw->AddRectFilled(ImVec2(x, max.y - 1), ImVec2(x + 1, max.y), colour);
    }
    for (float y = min.y; y < max.y; y += 2) {
        draw->AddRectFilled(ImVec2(min.x, y), ImVec2(min.x + 1, y + 1), colour);
        draw->AddRectFilled(ImVec2(max.x - 1, y), ImVec2(max.x, y + 1), colour);
    }
}

// A six-armed snowflake, the mark of the game's windows.
void Snowflake(ImDrawList* draw, ImVec2 centre, float radius, ImU32 colour)
{
    // The arms stand 60 degrees apart. Each carries two twigs that leave it at 55 percent of its
    // length, turned 0.7 radians to either side and 35 percent of the radius long. With radius 7
    // the twigs start 3.85 pixels from the centre and are 2.45 long.
    for (int arm = 0; arm < 6; ++arm) {
        float angle = static_cast<float>(arm) * 3.14159265f / 3.0f;
        ImVec2 tip(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
        draw->AddLine(centre, tip, colour, 1.0f);
        ImVec2 mid(centre.x + radius * 0.55f * std::cos(angle), centre.y + radius * 0.55f * std::sin(angle));
        for (int side = -1; side <= 1; side += 2) {
            float branch = angle + static_cast<float>(side) * 0.7f;
            draw->AddLine(mid,
                          ImVec2(mid.x + radius * 0.35f * std::cos(branch), mid.y + radius * 0.35f * std::sin(branch)),
                          colour, 1.0f);
        }
    }
}

// What a control's drawing needs.
struct Context {
    // DrawDialog fills a new Context for each control in each frame. The pointers are borrowed for
    // that one drawing call, and `min` and `max` are screen coordinates.
    Dialog* dialog = nullptr;
    int index = 0;
    DialogControl* control = nullptr;
    ImDrawList* draw = nullptr;
    ImFont* font = nullptr;
    ImFont* bold = nullptr;
    ImVec2 min;
    ImVec2 max;
    bool interactive = false;  // takes input (the innermost dialog, the control enabled)
    bool focused = false;
};

// The only place here where events are added. It drops them when the control takes no input, so
// callers needn't test for that first. What the two numbers mean depends on the kind: for
// SelectItem and TabClick `position` is the item's index, and for Scroll `notification` is the
// scroll code and `position` a scroll position.
void Queue(Context& c, UiEventKind kind, int notification = 0, int position = 0)
{
    if (!c.interactive) return;
    c.dialog->events.push_back({kind, c.index, notification, position});
}

// An invisible button over the rectangle; returns the click, reports pressing and hovering.
bool Hit(Context& c, const char* name, ImVec2 min, ImVec2 max, bool* held, bool* hovered, bool repeat = false)
{
    *held = false;
    *hovered = false;
    // ImGui doesn't accept an invisible button of no size, so an empty rectangle, such as the page
    // area left of a thumb at its minimum, creates no item at all. `held` and `hovered` are
    // already false by then.
    if (!c.interactive || max.x <= min.x || max.y <= min.y) return false;
    ImGui::SetCursorScreenPos(min);
    // With repeat on, the button reports further clicks while the mouse stays down. The scroll bar
    // uses this for its arrows and track.
    if (repeat) ImGui::PushButtonRepeat(true);
    bool clicked = ImGui::InvisibleButton(name, ImVec2(max.x - min.x, max.y - min.y));
    if (repeat) ImGui::PopButtonRepeat();
    *held = ImGui::IsItemActive();
    *hovered = ImGui::IsItemHovered();
    // The focus is asked for when the mouse goes down. Hit queues it before returning, so it comes
    // ahead of whatever the caller queues for the click. Controls that don't take the focus leave
    // it where it is.
    if (ImGui::IsItemActivated() && !c.focused && TakesFocus(*c.control)) Queue(c, UiEventKind::Focus);
    return clicked;
}

// --- 2. Frame and title -----------------------------------------------------------------------------------

void DrawFrame(Dialog* dialog, ImDrawList* draw, ImVec2 min, ImVec2 max, ImFont* titleFont)
{
    // Painted from the back to the front: the whole rectangle in the border colour, then the title
    // and the client area inside it. What remains uncovered is the border.
    draw->AddRectFilled(min, max, kBorderOuter);
    ImVec2 innerMin(min.x + kDialogBorder, min.y + kDialogBorder);
    ImVec2 innerMax(max.x - kDialogBorder, max.y - kDialogBorder);
    // Without a title the client area starts right under the border. DrawDialog works out the same
    // offset for the controls, so the two must change together.
    float clientTop = innerMin.y;
    if ((dialog->source.style & kDialogNoTitle) == 0) {
        ImVec2 titleMax(innerMax.x, innerMin.y + kDialogTitleHeight);
        draw->AddRectFilledMultiColor(innerMin, titleMax, kTitleTop, kTitleTop, kTitleBottom, kTitleBottom);
        float snowX = titleMax.x - 14;
        Snowflake(draw, ImVec2(snowX, (innerMin.y + titleMax.y) / 2), 7, kSnow);
        // The small flake sits 20 pixels left of the big one and reaches 3.5 pixels further. The
        // title's text ends at `snowX - 28`, so a long title is clipped before it touches the
        // flakes.
        Snowflake(draw, ImVec2(snowX - 20, innerMin.y + 7), 3.5f, kSnow);
        DrawLabel(draw, titleFont, ImVec2(innerMin.x + 8, innerMin.y), ImVec2(snowX - 28, titleMax.y), dialog->title,
                  kTitleText, Align::Left, true, false);
        clientTop = titleMax.y;
    }
    draw->AddRectFilledMultiColor(ImVec2(innerMin.x, clientTop), innerMax, kClientTop, kClientTop, kClientBottom,
                                  kClientBottom);
    // One pixel outside the inner area, so this lighter line lies on the border and not on the
    // client area.
    draw->AddRect(ImVec2(innerMin.x - 1, innerMin.y - 1), ImVec2(innerMax.x + 1, innerMax.y + 1), kBorderInner);
}

// --- 3. Buttons, checks, radios ------------------------------------------------------------------------------

void DrawPushButton(Context& c)
{
    bool held = false;
    bool hovered = false;
    // Only queues the press. The button's effect comes when the event is delivered after the
    // frame, so nothing the press changes can upset the drawing still going on.
    if (Hit(c, "##button", c.min, c.max, &held, &hovered)) Queue(c, UiEventKind::Press);
    bool enabled = c.control->enabled;
    bool isDefault = (c.control->source.style & kControlDefault) != 0;
    if (!enabled) {
        c.draw->AddRectFilled(c.min, c.max, kFaceDisabled, 3.0f);
    } else if (held && hovered) {
        c.draw->AddRectFilled(c.min, c.max, kFacePressed, 3.0f);
    } else {
        // The gradient fill can't have rounded corners, so it is inset by a pixel to stay within
        // the rounded edge drawn next.
        ImU32 top = hovered ? kFaceHotTop : kFaceTop;
        ImU32 bottom = hovered ? kFaceHotBottom : kFaceBottom;
        c.draw->AddRectFilledMultiColor(ImVec2(c.min.x + 1, c.min.y + 1), ImVec2(c.max.x - 1, c.max.y - 1), top, top,
                                        bottom, bottom);
    }
    c.draw->AddRect(c.min, c.max, isDefault && enabled ? kEdgeDefault : kEdge, 3.0f, 0, isDefault ? 2.0f : 1.0f);
    // The caption moves a pixel down and right while the button is pressed, as if it sank.
    ImVec2 offset = held && hovered ? ImVec2(1, 1) : ImVec2(0, 0);
    DrawLabel(c.draw, c.font, ImVec2(c.min.x + 4 + offset.x, c.min.y + offset.y),
              ImVec2(c.max.x - 4 + offset.x, c.max.y + offset.y), c.control->text, enabled ? kText : kTextDisabled,
              Align::Centre, true, true);
    if (c.focused) DottedRect(c.draw, ImVec2(c.min.x + 3, c.min.y + 3), ImVec2(c.max.x - 3, c.max.y - 3), kFocus);
}

// Check boxes and radio buttons differ only in the mark. A click anywhere on the control counts,
// the caption included. `checked` is read here and never written: the click goes out as a Press
// event, and the mark changes once the dialog's code has dealt with it.
void DrawCheckOrRadio(Context& c, bool radio)
{
    bool held = false;
    bool hovered = false;
    if (Hit(c, "##check", c.min, c.max, &held, &hovered)) Queue(c, UiEventKind::Press);
    bool enabled = c.control->enabled;
    float box = 13.0f;
    // Centres the 13 pixel box on a whole pixel. In a control from y 100 to 120 that is (220 - 13)
    // / 2 = 103.5, floored to 103.
    float y = std::floor((c.min.y + c.max.y - box) / 2.0f);
    ImVec2 boxMin(c.min.x, y);
    ImVec2 boxMax(c.min.x + box, y + box);
    ImU32 fill = !enabled ? kFaceDisabled : (held && hovered) ? kFacePressed : hovered ? kFaceHotTop : kField;
    if (radio) {
        ImVec2 centre((boxMin.x + boxMax.x) / 2, (boxMin.y + boxMax.y) / 2);
        c.draw->AddCircleFilled(centre, box / 2, fill, 20);
        c.draw->AddCircle(centre, box / 2, kEdge, 20, 1.0f);
        if (c.control->checked) c.draw->AddCircleFilled(centre, 3.5f, enabled ? kMark : kTextDisabled, 12);
    } else {
        c.draw->AddRectFilled(boxMin, boxMax, fill, 2.0f);
        c.draw->AddRect(boxMin, boxMax, kEdge, 2.0f);
        if (c.control->checked) {
            ImU32 mark = enabled ? kMark : kTextDisabled;
            ImVec2 points[3] = {ImVec2(boxMin.x + 3, boxMin.y + 6.5f), ImVec2(boxMin.x + 5.5f, boxMin.y + 9.5f),
                                ImVec2(boxMin.x + 10, boxMin.y + 3.5f)};
            c.draw->AddPolyline(points, 3, mark, 0, 2.0f);
        }
    }
    ImVec2 textMin(boxMax.x + 6, c.min.y);
    DrawLabel(c.draw, c.font, textMin, c.max, c.control->text, enabled ? kText : kTextDisabled, Align::Left, true,
              true);
    if (c.focused) {
        // The focus rectangle hugs the caption, not the whole control. It is measured without the
        // "&" marks, which aren't drawn, and is held to the room the caption has.
        Label label = ParseLabel(c.control->text);
        float width = std::min(c.max.x - textMin.x, TextWidth(c.font, label.text, 0, label.text.size()));
        float textTop = std::floor((c.min.y + c.max.y - c.font->FontSize) / 2.0f);
        DottedRect(c.draw, ImVec2(textMin.x - 2, textTop - 1),
                   ImVec2(textMin.x + width + 2, textTop + c.font->FontSize + 2), kFocus);
    }
}

// Draws plain text, top-aligned and wrapped. It never calls Hit, so a static takes no clicks and
// queues nothing.
void DrawStatic(Context& c)
{
    const auto style = c.control->source.style;
    ImFont* font = (style & (kControlBold | kControlHeading)) != 0 ? c.bold : c.font;
    // The heading comes second so that it overrides plain bold: it is bold and also 4 pixels
    // larger than the dialog's font.
    if ((style & kControlHeading) != 0) font = glue::FontForPixels(static_cast<int>(c.font->FontSize) + 4, true);
    ImVec2 min = c.min;
    ImVec2 max = c.max;
    if ((style & kControlSunken) != 0) {
        c.draw->AddRectFilled(min, max, kField);
        c.draw->AddRect(min, max, kEdge);
        // Shrinks the text's rectangle, so wrapping and clipping follow the inside of the sunken
        // frame.
        min = ImVec2(min.x + 3, min.y + 2);
        max = ImVec2(max.x - 3, max.y - 2);
    }
    // Centre wins when a control carries both the centre and the right style.
    Align align = (style & kControlCentre) != 0  ? Align::Centre
                  : (style & kControlRight) != 0 ? Align::Right
                                                 : Align::Left;
    DrawLabel(c.draw, font, min, max, c.control->text, c.control->enabled ? kText : kTextDisabled, align, false, true);
}

void DrawGroupBox(Context& c)
{
    // The frame's top line runs through the middle of the title's height. With a 14 pixel font and
    // a control at y 50 the line is at 57 and the title spans 50 to 64.
    float lineY = std::floor(c.min.y + c.font->FontSize / 2.0f);
    c.draw->AddRect(ImVec2(c.min.x, lineY), c.max, kGroupLine, 4.0f);
    Label label = ParseLabel(c.control->text);
    // Leaving before the patch is drawn keeps the top line unbroken when there is no title.
    if (label.text.empty()) return;
    float width = TextWidth(c.bold, label.text, 0, label.text.size());
    ImVec2 textAt(c.min.x + 8, c.min.y);
    // The title sits on the frame's line, over a patch of the client's colour.
    c.draw->AddRectFilled(ImVec2(textAt.x - 3, lineY - 1), ImVec2(textAt.x + width + 3, lineY + 2), kClientTop);
    DrawLine(c.draw, c.bold, textAt, label.text, label.mnemonic, c.control->enabled ? kMark : kTextDisabled);
}

// --- 4. Text fields -------------------------------------------------------------------------------------------

struct EditState {
    // Lives on the stack of DrawTextField for one call and reaches EditCallback through ImGui's
    // user data pointer. `maxText` is the way back: the callback sets it when text was refused or
    // cut, and the caller turns it into a notification.
    DialogControl* control = nullptr;
    bool maxText = false;
    bool number = false;
};

// The UTF-8 size of one typed character: "e" takes 1 byte, U+00E9 takes 2 and U+20AC takes 3.
// Three bytes cover everything up to U+FFFF.
int Utf8Bytes(unsigned int c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : 3; }

// ImGui calls this in two roles while it handles the field. As a character filter it judges each
// character before it goes in, where returning 1 drops it. As the "always" callback it runs once
// per frame while the field is active, cuts text that is too long and keeps the control's
// selection in step with ImGui's.
int EditCallback(ImGuiInputTextCallbackData* data)
{
    auto* state = static_cast<EditState*>(data->UserData);
    DialogControl* control = state->control;
    if (data->EventFlag == ImGuiInputTextFlags_CallbackCharFilter) {
        unsigned int c = data->EventChar;
        if (state->number && (c < '0' || c > '9')) return 1;
        if (control->limit > 0) {
            // The limit counts bytes of UTF-8 text, so a name always fits its stored field.
            ImGuiInputTextState* text = &ImGui::GetCurrentContext()->InputTextState;
            // The filter gets only the character, so the text and selection come from ImGui's
            // internal state. The selection's start can lie after its end when it was made
            // backwards, hence the min and max. The clamps keep both within the text before they
            // index it.
            int start = std::min(text->Stb.select_start, text->Stb.select_end);
            int end = std::max(text->Stb.select_start, text->Stb.select_end);
            start = std::clamp(start, 0, text->CurLenW);
            end = std::clamp(end, 0, text->CurLenW);
            int selected = ImTextCountUtf8BytesFromStr(text->TextW.Data + start, text->TextW.Data + end);
            // The new character replaces the selection, so the selected bytes don't count. With a
            // limit of 8, a full field and 2 bytes selected, a two-byte letter gives 8 - 2 + 2 = 8
            // and goes in. With nothing selected it gives 10 and is refused.
            if (text->CurLenA - selected + Utf8Bytes(c) > control->limit) {
                state->maxText = true;
                return 1;
            }
        }
        return 0;
    }
    if (data->EventFlag == ImGuiInputTextFlags_CallbackAlways) {
        // The filter can't stop this by itself, because each pasted character is checked against
        // the length before the paste. With a limit of 8 and 6 bytes present, all of "abcd" passes
        // one by one and the text grows to 10. It is then cut back to 8 here.
        if (control->limit > 0 && data->BufTextLen > control->limit) {
            // Pasted past the limit: cut at the last whole character that fits.
            int cut = static_cast<int>(Utf8CutLength(data->Buf, static_cast<std::size_t>(data->BufTextLen),
                                                     static_cast<std::size_t>(control->limit)));
            data->DeleteChars(cut, data->BufTextLen - cut);
            state->maxText = true;
        }
        // Copied after the cut, so the offsets worked out below refer to the text that stays.
        std::string text(data->Buf, static_cast<std::size_t>(data->BufTextLen));
        // While a selection is pending the control's values go into ImGui, once. In all other
        // frames ImGui's values come back to the control. Without the flag, a newly activated
        // field would overwrite the stored selection before it was ever applied.
        if (control->selectionPending) {
            control->selectionPending = false;
            // The control counts its selection in characters and ImGui in bytes. In a text whose
            // second letter takes two bytes, characters 1 to 2 are bytes 1 to 3.
            data->SelectionStart = static_cast<int>(Utf8Offset(text, control->selectionStart));
            data->SelectionEnd = static_cast<int>(Utf8Offset(text, control->selectionEnd));
            data->CursorPos = data->SelectionEnd;
        } else {
            auto characters = [&text](int bytes) {
                return Utf8Length(
                    text.substr(0, static_cast<std::size_t>(std::clamp(bytes, 0, static_cast<int>(text.size())))));
            };
            if (data->SelectionStart == data->SelectionEnd) {
                control->selectionStart = control->selectionEnd = characters(data->CursorPos);
            } else {
                control->selectionStart = characters(data->SelectionStart);
                control->selectionEnd = characters(data->SelectionEnd);
                // `selectionEnd` is kept as the end the caret is on, since that is where the
                // pending branch puts the caret. Without the swap a selection made backwards would
                // come back with the caret on the wrong side.
                if (data->CursorPos == data->SelectionStart) std::swap(control->selectionStart, control->selectionEnd);
            }
        }
    }
    return 0;
}

// The text field of an edit or an editable combo box over [min, max). Returns true when the user changed it.
bool DrawTextField(Context& c, ImVec2 min, ImVec2 max, bool* maxText)
{
    DialogControl& control = *c.control;
    const auto style = control.source.style;
    bool multiline = (style & kControlMultiline) != 0 && control.source.kind == ControlKind::Edit;
    bool readOnly = (style & kControlReadOnly) != 0;
    // Must be the same label, under the same pushed IDs, as the input field submitted further
    // down. Otherwise the test for the active field would never match.
    ImGuiID id = ImGui::GetID("##field");
    bool active = ImGui::GetActiveID() == id;
    // An active ImGui field edits its own copy and ignores the buffer passed in. Comparing with
    // `drawnText`, the text as this function last left it, reveals a change from outside, and
    // giving up the active state makes ImGui load the new text.
    if (active && (!c.focused || !c.interactive || control.text != control.drawnText)) {
        // The focus went elsewhere, or the program replaced the text: editing starts again from it.
        ImGui::ClearActiveID();
        active = false;
    }
    // Taking the keyboard back is asked only while no other item holds the mouse: a button pressed before
    // this field is drawn would otherwise lose its click to it, the queued focus move coming a frame late.
    bool otherHeld = ImGui::GetActiveID() != 0 && ImGui::IsMouseDown(ImGuiMouseButton_Left);
    if (c.focused && c.interactive && !active && !otherHeld) {
        ImGui::SetCursorScreenPos(min);
        ImGui::SetKeyboardFocusHere();
        // EditCallback puts the caret and selection back as the control remembers them once the
        // field is active, in place of whatever ImGui selects on activation.
        control.selectionPending = true;
    }
    // The 8 spare bytes let an oversized paste land in the buffer, so the callback can see it, cut
    // it and report it. A limit of 20 gives 28 bytes. A text already longer than that, say 40
    // bytes, gets 41, so the copy below always fits with its closing zero.
    std::size_t capacity = std::max<std::size_t>(
        control.text.size() + 1, static_cast<std::size_t>(control.limit > 0 ? control.limit : 4096) + 8);
    std::vector<char> buffer(capacity, '\0');
    std::copy(control.text.begin(), control.text.end(), buffer.begin());
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackAlways | ImGuiInputTextFlags_CallbackCharFilter;
    if ((style & kControlPassword) != 0) flags |= ImGuiInputTextFlags_Password;
    if (readOnly) flags |= ImGuiInputTextFlags_ReadOnly;
    EditState state;
    state.control = &control;
    state.number = (style & kControlNumber) != 0;
    // A single-line field takes only a width from us and gets its height from the font and this
    // padding. A 24 pixel high box with a 14 pixel font gives floor(10 / 2) - 1 = 4. The minimum
    // of 1 covers boxes hardly taller than the text.
    float padding = std::max(1.0f, std::floor((max.y - min.y - c.font->FontSize) / 2.0f) - 1.0f);
    ImGui::PushFont(c.font);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4, multiline ? 3 : padding));
    ImGui::PushStyleColor(ImGuiCol_FrameBg,
                          ImGui::ColorConvertU32ToFloat4(readOnly || !control.enabled ? kFieldReadOnly : kField));
    ImGui::PushStyleColor(ImGuiCol_Border, ImGui::ColorConvertU32ToFloat4(c.focused ? kFocus : kEdge));
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(control.enabled ? kText : kTextDisabled));
    ImGui::SetCursorScreenPos(min);
    bool changed = false;
    ImGui::BeginDisabled(!c.interactive);
    if (multiline) {
        changed = ImGui::InputTextMultiline("##field", buffer.data(), buffer.size(),
                                            ImVec2(max.x - min.x, max.y - min.y), flags, EditCallback, &state);
    } else {
        ImGui::SetNextItemWidth(max.x - min.x);
        changed = ImGui::InputText("##field", buffer.data(), buffer.size(), flags, EditCallback, &state);
    }
    // Refers to the item submitted last, so it has to be read before any other item is drawn.
    bool activated = ImGui::IsItemActivated();
    ImGui::EndDisabled();
    ImGui::PopStyleColor(3);
    ImGui::PopStyleVar();
    ImGui::PopFont();
    if (activated && !c.focused) Queue(c, UiEventKind::Focus);
    if (changed && c.interactive) control.text = buffer.data();
    // Recorded after taking over the user's edit, so that typing doesn't look like a change made
    // by the program in the next frame.
    control.drawnText = control.text;
    *maxText = state.maxText;
    return changed && c.interactive;
}

void DrawEdit(Context& c)
{
    bool maxText = false;
    // A paste that was cut sends both notifications, the change first. A typed character that was
    // refused changes nothing and sends only the second.
    if (DrawTextField(c, c.min, c.max, &maxText)) Queue(c, UiEventKind::Command, kNotifyEditChange);
    if (maxText) Queue(c, UiEventKind::Command, kNotifyEditMaxText);
}

// --- 5. Combo and list boxes -------------------------------------------------------------------------------

void Arrow(ImDrawList* draw, ImVec2 centre, float size, ImGuiDir direction, ImU32 colour)
{
    // `a` and `b` are the ends of the base and `t` is the tip. The base is twice `size` wide and
    // the triangle `size` deep, centred on `centre`. Directions other than left and right are
    // drawn pointing down.
    ImVec2 a;
    ImVec2 b;
    ImVec2 t;
    switch (direction) {
    case ImGuiDir_Left:
        a = ImVec2(centre.x + size / 2, centre.y - size);
        b = ImVec2(centre.x + size / 2, centre.y + size);
        t = ImVec2(centre.x - size / 2, centre.y);
        break;
    case ImGuiDir_Right:
        a = ImVec2(centre.x - size / 2, centre.y - size);
        b = ImVec2(centre.x - size / 2, centre.y + size);
        t = ImVec2(centre.x + size / 2, centre.y);
        break;
    default:
        a = ImVec2(centre.x - size, centre.y - size / 2);
        b = ImVec2(centre.x + size, centre.y - size / 2);
        t = ImVec2(centre.x, centre.y + size / 2);
        break;
    }
    draw->AddTriangleFilled(a, b, t, colour);
}

// Draws either a closed box that is clickable all over, or a text field with an arrow button
// beside it, and then the list as an ImGui popup. Two flags carry the list's state from frame to
// frame: `dropped` says whether it should be open, and `popupShown` whether the popup has been
// opened. The code below brings the second into line with the first and reports each change.
void DrawComboBox(Context& c)
{
    DialogControl& control = *c.control;
    bool listOnly = (control.source.style & kControlDropDownList) != 0;
    float arrowWidth = std::min(18.0f, c.max.x - c.min.x);
    ImVec2 arrowMin(c.max.x - arrowWidth, c.min.y);
    bool held = false;
    bool hovered = false;
    bool toggle = false;
    if (listOnly) {
        toggle = Hit(c, "##box", c.min, c.max, &held, &hovered);
        c.draw->AddRectFilled(c.min, c.max, control.enabled ? kField : kFieldReadOnly, 2.0f);
        c.draw->AddRect(c.min, c.max, c.focused ? kFocus : kEdge, 2.0f);
        if (c.focused)
            c.draw->AddRectFilled(ImVec2(c.min.x + 2, c.min.y + 2), ImVec2(arrowMin.x - 1, c.max.y - 2),
                                  IM_COL32(120, 176, 230, 255));
        DrawLabel(c.draw, c.font, ImVec2(c.min.x + 4, c.min.y), ImVec2(arrowMin.x - 2, c.max.y), control.text,
                  !control.enabled ? kTextDisabled
                  : c.focused      ? kTitleText
                                   : kText,
                  Align::Left, true, false);
    } else {
        bool maxText = false;
        // The field runs one pixel under the arrow button, so their edges share a line.
        if (DrawTextField(c, c.min, ImVec2(arrowMin.x + 1, c.max.y), &maxText)) {
            Queue(c, UiEventKind::Command, kNotifyComboEditChange);
        }
        toggle = Hit(c, "##arrow", arrowMin, c.max, &held, &hovered);
    }
    ImU32 top = held ? kFacePressed : hovered ? kFaceHotTop : kFaceTop;
    ImU32 bottom = held ? kFacePressed : hovered ? kFaceHotBottom : kFaceBottom;
    c.draw->AddRectFilledMultiColor(ImVec2(arrowMin.x + 1, c.min.y + 1), ImVec2(c.max.x - 1, c.max.y - 1), top, top,
                                    bottom, bottom);
    c.draw->AddRect(arrowMin, c.max, kEdge, 2.0f);
    Arrow(c.draw, ImVec2((arrowMin.x + c.max.x) / 2, (c.min.y + c.max.y) / 2), 4, ImGuiDir_Down,
          control.enabled ? kMark : kTextDisabled);
    // Only states the wish. The popup itself is opened or closed further down, in the same way
    // whoever set `dropped`.
    if (toggle && c.interactive) control.dropped = !control.popupShown;

    // The drop-down list, a popup below the box.
    if (!c.interactive) return;
    const char* popup = "##list";
    if (control.dropped && !control.popupShown) {
        ImGui::OpenPopup(popup);
        control.popupShown = true;
        Queue(c, UiEventKind::Command, kNotifyComboDropDown);
    }
    float rowHeight = c.font->FontSize + 4;
    // An empty list still gets one row of height, and a list of 25 items gets 10 rows and scrolls.
    // With a 14 pixel font, 3 items give 3 * 18 + 4 = 58 pixels, the 4 being the padding above and
    // below.
    int rows = std::clamp(static_cast<int>(control.items.size()), 1, 10);
    ImGui::SetNextWindowPos(ImVec2(c.min.x, c.max.y));
    ImGui::SetNextWindowSize(ImVec2(c.max.x - c.min.x, static_cast<float>(rows) * rowHeight + 4));
    ImGui::PushFont(c.font);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(2, 2));
    if (ImGui::BeginPopup(popup, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings)) {
        // The other direction: `dropped` was cleared while the popup is open. This frame still
        // draws the list. In the next one BeginPopup fails and the close is reported below.
        if (!control.dropped) ImGui::CloseCurrentPopup();
        for (std::size_t i = 0; i < control.items.size(); ++i) {
            // Items may have equal texts. The index in the ID keeps them apart for ImGui.
            ImGui::PushID(static_cast<int>(i));
            bool selected = static_cast<int>(i) == control.selection;
            if (ImGui::Selectable(control.items[i].c_str(), selected, 0, ImVec2(0, rowHeight))) {
                // `selection` isn't changed here. The choice is queued, and the close-up
                // notification follows in a later frame, so the choice always comes first.
                Queue(c, UiEventKind::SelectItem, 0, static_cast<int>(i));
                control.dropped = false;
            }
            // Scrolls only in the frame the list appears. Doing it each time would pull the list
            // back whenever the user scrolled.
            if (selected && ImGui::IsWindowAppearing()) ImGui::SetScrollHereY();
            ImGui::PopID();
        }
        ImGui::EndPopup();
    } else if (control.popupShown) {
        control.popupShown = false;
        control.dropped = false;
        Queue(c, UiEventKind::Command, kNotifyComboCloseUp);
    }
    ImGui::PopStyleVar();
    ImGui::PopFont();
}

constexpr int kListPadding = 5;  // the text keeps clear of the frame
// DrawListBox lays out its child window with this and kListPadding, and ListBoxTextWidth subtracts
// the same two. A change in how the list is laid out has to be made in both places.
constexpr int kListScrollBar = 12;

// Puts the items in an ImGui child window, which brings the scrolling and the scroll bar. Clicks
// are queued as events and `selection` is only read here, so the highlight moves once the events
// have been handled.
void DrawListBox(Context& c)
{
    DialogControl& control = *c.control;
    ImGui::SetCursorScreenPos(c.min);
    ImGui::PushFont(c.font);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImGui::ColorConvertU32ToFloat4(control.enabled ? kField : kFieldReadOnly));
    ImGui::PushStyleColor(ImGuiCol_Border, ImGui::ColorConvertU32ToFloat4(c.focused ? kFocus : kEdge));
    ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, 1.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(kListPadding, kListPadding));
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, static_cast<float>(kListScrollBar));
    ImGui::BeginDisabled(!c.interactive);
    // kListRowHeight holds for a 14 pixel font. Other sizes keep the same spare space, so a 16
    // pixel font gives rows 2 pixels higher.
    float rowHeight = c.font->FontSize + (kListRowHeight - 14);
    if (ImGui::BeginChild("##list", ImVec2(c.max.x - c.min.x, c.max.y - c.min.y), true)) {
        // Looks at the whole child window, so a click on the empty space below the items also
        // brings the focus.
        if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(0) && !c.focused) Queue(c, UiEventKind::Focus);
        for (std::size_t i = 0; i < control.items.size(); ++i) {
            ImGui::PushID(static_cast<int>(i));
            bool selected = static_cast<int>(i) == control.selection;
            ImGui::PushStyleColor(ImGuiCol_Text,
                                  ImGui::ColorConvertU32ToFloat4(control.enabled ? kText : kTextDisabled));
            if (ImGui::Selectable(control.items[i].c_str(), selected, ImGuiSelectableFlags_AllowDoubleClick,
                                  ImVec2(0, rowHeight))) {
                // The second click of a double click counts only on the item of the first, in the list
                // the first saw: a first click that changed the list (a help link followed) leaves the
                // second on new content, where it does nothing.
                int item = static_cast<int>(i);
                bool second = ImGui::IsMouseDoubleClicked(0);
                if (!second || (control.clickedItem == item && control.clickedVersion == control.itemsVersion)) {
                    // The selection goes out before the click notification, and only when it
                    // really changes. A click on the selected item sends the notification alone.
                    if (!selected) Queue(c, UiEventKind::SelectItem, 0, item);
                    Queue(c, UiEventKind::Command, second ? kNotifyListDoubleClick : kNotifyListClick);
                }
                // A double click uses up the remembered item: -1 matches no index, so the next
                // double click needs a first click of its own. The version is stored with the item
                // because the same index may mean another entry once the list has been replaced.
                control.clickedItem = second ? -1 : item;
                control.clickedVersion = control.itemsVersion;
            }
            ImGui::PopStyleColor();
            if (selected && control.scrollSelectionIntoView) {
                ImGui::SetScrollHereY();
                // A request good for one scroll. It stays set until the selected item is actually
                // drawn, and clearing it then leaves the user free to scroll away.
                control.scrollSelectionIntoView = false;
            }
            ImGui::PopID();
        }
    }
    // ImGui wants EndChild after each BeginChild, even one that returned false, so it stands
    // outside the `if`.
    ImGui::EndChild();
    ImGui::EndDisabled();
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(2);
    ImGui::PopFont();
}

// --- 6. Scroll bars ---------------------------------------------------------------------------------------

void DrawScrollBar(Context& c)
{
    DialogControl& control = *c.control;
    float height = c.max.y - c.min.y;
    // The arrows are as wide as the bar is high, but never more than a third of its width, so some
    // track is left. A bar 30 wide and 16 high gets arrows of 10 and a track of 10.
    float arrow = std::min(height, (c.max.x - c.min.x) / 3);
    ImVec2 leftMax(c.min.x + arrow, c.max.y);
    ImVec2 rightMin(c.max.x - arrow, c.min.y);
    float trackMin = leftMax.x;
    float trackMax = rightMin.x;
    // At least 12 pixels to grab, but never wider than the track.
    float thumbWidth = std::min(std::max(arrow, 12.0f), trackMax - trackMin);
    int range = control.scrollMaximum - control.scrollMinimum;
    // Maps a scroll position to the thumb's left edge. With a track of 168, a thumb of 16 and a
    // range of 0 to 100, position 25 lies (168 - 16) * 25 / 100 = 38 pixels into the track. An
    // empty range would divide by zero, so the thumb then rests at the left.
    auto thumbAt = [&](int position) {
        if (range <= 0) return trackMin;
        return trackMin + (trackMax - trackMin - thumbWidth) * static_cast<float>(position - control.scrollMinimum) /
                              static_cast<float>(range);
    };
    // During a drag the thumb follows the mouse through `thumbTrack`. `scrollPosition` is never
    // written here, so a program that ignores the tracking events can't hold the thumb back while
    // it is being dragged.
    int shown = control.thumbDragging ? control.thumbTrack : control.scrollPosition;
    float thumbX = std::floor(thumbAt(shown));
    bool held = false;
    bool hovered = false;
    int position = control.scrollPosition;

    c.draw->AddRectFilled(c.min, c.max, kTrack);
    c.draw->AddRect(c.min, c.max, c.focused ? kFocus : kEdge);

    // The thumb first: it takes the mouse before the track around it.
    ImVec2 thumbMin(thumbX, c.min.y);
    ImVec2 thumbMax(thumbX + thumbWidth, c.max.y);
    Hit(c, "##thumb", thumbMin, thumbMax, &held, &hovered);
    bool thumbHeld = held;
    bool thumbHovered = hovered;
    if (c.interactive) {
        if (ImGui::IsItemActivated()) {
            control.thumbDragging = true;
            // Remembers where on the thumb the mouse took hold. Without it the thumb's left edge
            // would jump to the pointer at the first movement.
            control.thumbGrab = ImGui::GetIO().MousePos.x - thumbX;
            control.thumbTrack = control.scrollPosition;
        }
        if (control.thumbDragging && thumbHeld && range > 0) {
            float x = ImGui::GetIO().MousePos.x - control.thumbGrab;
            // The reverse of thumbAt: 38 pixels into a travel of 152 is 0.25, which is position 25
            // in a range of 0 to 100. The lower bound of 1 prevents a division by zero when the
            // thumb fills the track, and the clamp below holds the position in range when the
            // mouse leaves the bar.
            float fraction = (x - trackMin) / std::max(1.0f, trackMax - trackMin - thumbWidth);
            int tracked = control.scrollMinimum +
                          static_cast<int>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * static_cast<float>(range)));
            // The mouse may stay on one position for many frames. Only a new position is reported.
            if (tracked != control.thumbTrack) {
                control.thumbTrack = tracked;
                Queue(c, UiEventKind::Scroll, kScrollThumbTrack, tracked);
            }
        }
        if (ImGui::IsItemDeactivated() && control.thumbDragging) {
            control.thumbDragging = false;
            // The final position goes out before the end of the scroll, and also when the thumb
            // was clicked without being moved.
            Queue(c, UiEventKind::Scroll, kScrollThumbPosition, control.thumbTrack);
            Queue(c, UiEventKind::Scroll, kScrollEnd, control.thumbTrack);
        }
    }
    // The arrows and the track repeat while held, and end the scroll when let go.
    struct Part {
        const char* name;
        ImVec2 min;
        ImVec2 max;
        int code;
    };
    // The page areas stretch from the arrows to the thumb, so their size changes with the
    // position.
    Part parts[] = {{"##left", c.min, leftMax, kScrollLineLeft},
                    {"##right", rightMin, c.max, kScrollLineRight},
                    {"##pageleft", ImVec2(trackMin, c.min.y), ImVec2(thumbMin.x, c.max.y), kScrollPageLeft},
                    {"##pageright", ImVec2(thumbMax.x, c.min.y), ImVec2(trackMax, c.max.y), kScrollPageRight}};
    for (const Part& part : parts) {
        bool partHeld = false;
        bool partHovered = false;
        if (Hit(c, part.name, part.min, part.max, &partHeld, &partHovered, true)) {
            // Sends the position the scroll bar has now, not the one it should go to. The code
            // says which step is wanted, and whoever handles the event works out the new position.
            Queue(c, UiEventKind::Scroll, part.code, position);
        }
        if (c.interactive && ImGui::IsItemDeactivated()) Queue(c, UiEventKind::Scroll, kScrollEnd, position);
        if (part.code == kScrollLineLeft || part.code == kScrollLineRight) {
            ImU32 top = partHeld ? kFacePressed : partHovered ? kFaceHotTop : kFaceTop;
            ImU32 bottom = partHeld ? kFacePressed : partHovered ? kFaceHotBottom : kFaceBottom;
            c.draw->AddRectFilledMultiColor(ImVec2(part.min.x + 1, part.min.y + 1),
                                            ImVec2(part.max.x - 1, part.max.y - 1), top, top, bottom, bottom);
            c.draw->AddRect(part.min, part.max, kEdge);
            Arrow(c.draw, ImVec2((part.min.x + part.max.x) / 2, (part.min.y + part.max.y) / 2), 3.5f,
                  part.code == kScrollLineLeft ? ImGuiDir_Left : ImGuiDir_Right,
                  control.enabled ? kMark : kTextDisabled);
        }
    }
    ImU32 thumbTop = thumbHeld ? kFacePressed : thumbHovered ? kFaceHotTop : kFaceTop;
    ImU32 thumbBottom = thumbHeld ? kFacePressed : thumbHovered ? kFaceHotBottom : kFaceBottom;
    // With nothing to scroll, or while disabled, the bar shows an empty track without a thumb.
    if (control.enabled && range > 0) {
        c.draw->AddRectFilledMultiColor(ImVec2(thumbMin.x + 1, thumbMin.y + 1), ImVec2(thumbMax.x - 1, thumbMax.y - 1),
                                        thumbTop, thumbTop, thumbBottom, thumbBottom);
        c.draw->AddRect(thumbMin, thumbMax, kEdge, 2.0f);
        float mid = std::floor((thumbMin.x + thumbMax.x) / 2);
        // Three grip lines, 3 pixels apart, around the thumb's middle.
        for (float x = mid - 3; x <= mid + 3; x += 3) {
            c.draw->AddLine(ImVec2(x, thumbMin.y + 4), ImVec2(x, thumbMax.y - 4), kEdge);
        }
    }
}

// --- 7. Tabs, pictures, animations --------------------------------------------------------------------------

void DrawTabs(Context& c)
{
    DialogControl& control = *c.control;
    // The strip of tabs is never higher than the control itself. A control with no room below the
    // strip gets no page frame, which the next test sees to.
    float tabHeight = std::min(c.font->FontSize + 8, c.max.y - c.min.y);
    float pageTop = c.min.y + tabHeight;
    if (c.max.y > pageTop + 1) c.draw->AddRect(ImVec2(c.min.x, pageTop), c.max, kGroupLine);
    float x = c.min.x + 2;
    for (std::size_t i = 0; i < control.items.size(); ++i) {
        Label label = ParseLabel(control.items[i]);
        // Measured in the normal font even for the selected tab, which is drawn bold, so the tabs
        // don't shift when the selection changes. A text of 40 pixels makes a tab of 58, and the
        // next one starts 59 further on.
        float width = TextWidth(c.font, label.text, 0, label.text.size()) + 18;
        bool selected = static_cast<int>(i) == control.selection;
        ImVec2 tabMin(x, selected ? c.min.y : c.min.y + 2);
        // The selected tab starts 2 pixels higher than its neighbours and reaches one pixel over
        // the page's top line. Its fill hides the line there, so tab and page look like one sheet.
        ImVec2 tabMax(x + width, pageTop + (selected ? 1 : 0));
        bool held = false;
        bool hovered = false;
        char name[32];
        std::snprintf(name, sizeof name, "##tab%d", static_cast<int>(i));
        // The click is only reported. Which tab is selected changes outside the drawing, when the
        // event is handled.
        if (Hit(c, name, tabMin, tabMax, &held, &hovered)) Queue(c, UiEventKind::TabClick, 0, static_cast<int>(i));
        ImU32 top = selected ? kClientTop : hovered ? kFaceHotTop : kFaceTop;
        ImU32 bottom = selected ? kClientTop : hovered ? kFaceHotBottom : kFaceBottom;
        c.draw->AddRectFilledMultiColor(tabMin, tabMax, top, top, bottom, bottom);
        c.draw->AddLine(ImVec2(tabMin.x, tabMax.y), tabMin, kGroupLine);
        c.draw->AddLine(tabMin, ImVec2(tabMax.x, tabMin.y), kGroupLine);
        c.draw->AddLine(ImVec2(tabMax.x, tabMin.y), ImVec2(tabMax.x, tabMax.y), kGroupLine);
        if (selected)
            c.draw->AddLine(ImVec2(tabMin.x + 1, tabMin.y + 1), ImVec2(tabMax.x - 1, tabMin.y + 1), kFocus, 2.0f);
        DrawLabel(c.draw, selected ? c.bold : c.font, ImVec2(tabMin.x + 4, tabMin.y), ImVec2(tabMax.x - 4, pageTop),
                  control.items[i], control.enabled ? kText : kTextDisabled, Align::Centre, true, false);
        if (selected && c.focused)
            DottedRect(c.draw, ImVec2(tabMin.x + 3, tabMin.y + 3), ImVec2(tabMax.x - 3, pageTop - 2), kFocus);
        x += width + 1;
    }
}

void DrawImage(Context& c, glue::GlueTexture* texture)
{
    bool sunken = (c.control->source.style & kControlSunken) != 0;
    ImVec2 min = c.min;
    ImVec2 max = c.max;
    if (sunken) {
        // The frame goes around the rectangle, not inside it, so the picture keeps its full size.
        c.draw->AddRect(ImVec2(min.x - 1, min.y - 1), ImVec2(max.x + 1, max.y + 1), kEdge);
    }
    // Without a texture the picture stays empty, and the frame above is still drawn if the style
    // asks for it.
    if (texture != nullptr) c.draw->AddImage(reinterpret_cast<ImTextureID>(texture), min, max);
}

void DrawAnimation(Context& c)
{
    DialogControl& control = *c.control;
    if (control.frames.empty()) return;
    std::uint32_t elapsed = DialogNow() - control.animationStart;
    // The frame follows from the clock alone, so a slow redraw skips frames instead of slowing the
    // animation. With 4 frames of 100 ms, 950 ms after the start gives 9 % 4 = frame 1.
    // `frameMilliseconds` must not be zero.
    std::size_t frame = (elapsed / control.frameMilliseconds) % control.frames.size();
    DrawImage(c, control.frames[frame]);
}

}  // namespace

// --- 8. The dialog ---------------------------------------------------------------------------------------

void DrawDialog(Dialog* dialog, int originX, int originY, bool interactive)
{
    // Used only for the size. The place on the screen comes from the origin passed in.
    Rect rect = GetDialogRect(dialog);
    ImVec2 min(static_cast<float>(originX), static_cast<float>(originY));
    ImVec2 max(min.x + static_cast<float>(rect.right - rect.left), min.y + static_cast<float>(rect.bottom - rect.top));
    // Each dialog its own ImGui window, never reused: a new window goes on top of the older ones, so
    // nested dialogs stack the right way round.
    char name[48];
    std::snprintf(name, sizeof name, "##dialog%u", dialog->serial);
    ImGui::SetNextWindowPos(min);
    ImGui::SetNextWindowSize(ImVec2(max.x - min.x, max.y - min.y));
    // ImGui supplies only the window and its input. The title, border and background come from
    // DrawFrame, and the focus rules from the dialog code, so ImGui's decoration, keyboard
    // navigation and background are switched off.
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                             ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav |
                             ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoBackground;
    // A dialog under a modal one takes no clicks, so it is never brought in front of it either.
    if (!interactive) flags |= ImGuiWindowFlags_NoInputs;
    ImGui::Begin(name, nullptr, flags);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    int pixels = glue::PixelsForPoints(dialog->source.fontSize);
    ImFont* font = glue::FontForPixels(pixels, false);
    ImFont* bold = glue::FontForPixels(pixels, true);
    // The title's font has a fixed size because the title bar has a fixed height, while the
    // controls' font follows the dialog's own font size.
    DrawFrame(dialog, draw, min, max, glue::FontForPixels(14, true));
    float clientX = min.x + kDialogBorder;
    float clientY = min.y + kDialogBorder + ((dialog->source.style & kDialogNoTitle) != 0 ? 0 : kDialogTitleHeight);

    // Group boxes first, so that what they frame is drawn over them.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < dialog->controls.size(); ++i) {
            DialogControl& control = dialog->controls[i];
            bool isGroup = control.source.kind == ControlKind::GroupBox;
            // The first pass lets through only group boxes and the second only the other kinds.
            // Within a pass the controls are drawn in index order, and hidden ones take no part in
            // either.
            if ((pass == 0) != isGroup || !control.shown) continue;
            Context c;
            c.dialog = dialog;
            c.index = static_cast<int>(i);
            c.control = &control;
            c.draw = draw;
            c.font = font;
            c.bold = bold;
            c.min =
                ImVec2(clientX + static_cast<float>(control.source.x), clientY + static_cast<float>(control.source.y));
            c.max = ImVec2(c.min.x + static_cast<float>(control.source.width),
                           c.min.y + static_cast<float>(control.source.height));
            // All three must hold. A dialog that has ended may still be drawn, but then it queues
            // no more events.
            c.interactive = interactive && control.enabled && !dialog->ended;
            c.focused = dialog->focus == static_cast<int>(i) && dialog->active;
            // The drawing functions use fixed names such as "##button". The index on the ID stack
            // makes them unique for each control, and it has to be popped before the next one is
            // drawn.
            ImGui::PushID(static_cast<int>(i));
            switch (control.source.kind) {
            case ControlKind::Static: DrawStatic(c); break;
            case ControlKind::GroupBox: DrawGroupBox(c); break;
            case ControlKind::PushButton: DrawPushButton(c); break;
            case ControlKind::CheckBox: DrawCheckOrRadio(c, false); break;
            case ControlKind::RadioButton: DrawCheckOrRadio(c, true); break;
            case ControlKind::Edit: DrawEdit(c); break;
            case ControlKind::ComboBox: DrawComboBox(c); break;
            case ControlKind::ListBox: DrawListBox(c); break;
            case ControlKind::ScrollBar: DrawScrollBar(c); break;
            case ControlKind::Picture: DrawImage(c, control.image); break;
            case ControlKind::Tab: DrawTabs(c); break;
            case ControlKind::Animation: DrawAnimation(c); break;
            }
            ImGui::PopID();
        }
    }
    ImGui::End();
}

// Measures in the same font DrawDialog gives the controls, rounded up so that a box of this width
// is wide enough. The text is taken as it stands: "&" marks count as characters. A null dialog or
// text gives 0.
int DialogTextWidth(const Dialog* dialog, const char* text)
{
    if (dialog == nullptr || text == nullptr) return 0;
    ImFont* font = glue::FontForPixels(glue::PixelsForPoints(dialog->source.fontSize), false);
    return static_cast<int>(std::ceil(font->CalcTextSizeA(font->FontSize, 1e9f, 0.0f, text).x));
}

// `id` is the control's ID and not its index. An ID that isn't found gives 0, like a null dialog.
int ListBoxTextWidth(const Dialog* dialog, int id)
{
    int index = dialog != nullptr ? ControlIndex(dialog, id) : -1;
    if (index < 0) return 0;
    // The list's child window: a border of 1 inside a padding of kListPadding on each side, then the bar.
    const DialogControl& control = dialog->controls[static_cast<std::size_t>(index)];
    // A list 200 wide leaves 200 - 10 - 12 - 2 = 176 for text. The scroll bar is subtracted even
    // when the list is short enough not to need one, so text fitted to this width still fits once
    // the bar appears.
    return std::max(0, control.source.width - 2 * kListPadding - kListScrollBar - 2);
}

}  // namespace platform
