/*
 * Turns scripted keys, text and mouse actions into platform messages and posts them in call order.
 * Nothing is handled here: an effect shows only once the queue is read. Each call fills a fresh
 * message, so a shift or control given to one press does not carry over to the next.
 */
#include "tests/support/input.h"

#include <cstring>

#include "platform/system/utf8.h"

namespace testing_support {

namespace {

void Post(platform::MessageKind kind, int key = 0, int x = 0, int y = 0)
{
    platform::Message message;
    message.kind = kind;
    message.key = key;
    message.x = x;
    message.y = y;
    platform::PostMessage(message);
}

}  // namespace

void PostKeyDown(int key, bool shift, bool control)
{
    platform::Message message;
    message.kind = platform::MessageKind::KeyDown;
    message.key = key;
    message.shift = shift;
    message.control = control;
    platform::PostMessage(message);
}

void PostKeyUp(int key) { Post(platform::MessageKind::KeyUp, key); }

void PostKey(int key)
{
    PostKeyDown(key);
    PostKeyUp(key);
}

void PostText(const char* text)
{
    std::size_t length = std::strlen(text);
    for (std::size_t at = 0; at < length;) {
        // Steps by whole characters, not bytes: "é" is two bytes, so it makes one message and
        // moves `at` by 2.
        std::size_t size = platform::Utf8SequenceLength(text, length, at);
        platform::Message typed;
        typed.kind = platform::MessageKind::Char;
        // A sequence that would fill the field is cut to one byte less than the field, so the copy
        // cannot overrun it.
        std::memcpy(typed.text, text + at, size < sizeof typed.text ? size : sizeof typed.text - 1);
        platform::PostMessage(typed);
        at += size;
    }
}

void PostSystemChar(char letter)
{
    platform::Message message;
    message.kind = platform::MessageKind::SystemChar;
    message.character = letter;
    platform::PostMessage(message);
}

void PostMouseMove(int x, int y) { Post(platform::MessageKind::MouseMove, 0, x, y); }

void PostClick(int x, int y)
{
    PostMouseMove(x, y);
    Post(platform::MessageKind::LeftButtonDown, 0, x, y);
    Post(platform::MessageKind::LeftButtonUp, 0, x, y);
}

}  // namespace testing_support
