// Per-user protection of small secrets (the ranking library's remembered passwords): a secret is sealed
// with a key that only the current user can read, so a copied settings file reveals nothing.
//
// The key is 32 random bytes in $XDG_CONFIG_HOME/tundrop/protect.key (~/.config when unset), created on
// first use with mode 0600 in a directory of mode 0700. A protected text is printable and starts with
// kProtectedMarker, so a stored value tells by itself whether it is protected or clear text left by an
// earlier installation.
//
// Any thread; the key file is created once, race-free across processes (the first creator wins).
#pragma once

#include <string>

namespace platform {

// The prefix of every protected text.
constexpr const char* kProtectedMarker = "tdrprotect1:";

// True when the stored text carries the marker (it may still fail to open, with another user's key).
bool IsProtectedText(const std::string& stored);

// Seals `clear` for the current user. False (and `sealed` untouched) when the key cannot be made or read;
// callers then store nothing rather than the clear text.
bool ProtectText(const std::string& clear, std::string* sealed);

// Opens a stored text: a protected one is opened with the user's key; a text without the marker is clear
// text and returned as it is. False when a protected text cannot be opened (damaged, another key).
bool UnprotectText(const std::string& stored, std::string* clear);

}  // namespace platform
