// libsodium secretbox (XSalsa20-Poly1305): marker + base64(nonce | box). The key file is written to a
// temporary name and linked into place, so a reader never sees half a key and two first users agree.
#include "platform/storage/protect.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace platform {

namespace {

// Only an absolute XDG_CONFIG_HOME counts; a relative or empty one falls through to HOME. With no
// usable HOME either, the empty result makes UserKey fail before it touches the disk.
std::string ConfigDirectory()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return std::string(config) + "/tundrop";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return std::string();
    return std::string(home) + "/.config/tundrop";
}

// Makes each prefix of the path in turn: "/home/a/.config" tries "/home", "/home/a", then the
// whole path, where the search gives npos and substr takes everything. Starting at 1 skips the
// leading slash, which would give an empty name.
bool MakeDirectories(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        // A directory that already exists keeps the mode it has; 0700 applies only to those made
        // here.
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

bool ReadKey(const std::string& path, unsigned char key[crypto_secretbox_KEYBYTES])
{
    // O_NOFOLLOW makes the open fail when the key's own name is a symbolic link.
    int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) return false;
    struct stat info {};
    // The checks use the open descriptor, so they describe the same file that is then read. Any
    // group or other permission bit refuses the key: 0640 & 077 leaves 040.
    bool ok = fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
              (info.st_mode & 077) == 0 && info.st_size == crypto_secretbox_KEYBYTES;
    ok = ok && read(descriptor, key, crypto_secretbox_KEYBYTES) == static_cast<ssize_t>(crypto_secretbox_KEYBYTES);
    close(descriptor);
    return ok;
}

// True means the temporary file was written in full, not that this key was installed, so UserKey
// reads the key back through the final name.
bool CreateKey(const std::string& directory, const std::string& path)
{
    unsigned char key[crypto_secretbox_KEYBYTES];
    crypto_secretbox_keygen(key);
    // In the key's own directory, because a hard link cannot cross file systems.
    std::string temporary = directory + "/.protect.key.XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    int descriptor = mkstemp(name.data());  // mode 0600
    if (descriptor < 0) return false;
    // Flushed before link() gives it the final name, so that name does not appear ahead of the
    // content.
    bool ok = fchmod(descriptor, 0600) == 0 &&
              write(descriptor, key, sizeof(key)) == static_cast<ssize_t>(sizeof(key)) && fsync(descriptor) == 0;
    close(descriptor);
    sodium_memzero(key, sizeof(key));
    // link() fails when another process made the key first; its key is then the one to use.
    if (ok) link(name.data(), path.c_str());
    unlink(name.data());
    return ok;
}

bool UserKey(unsigned char key[crypto_secretbox_KEYBYTES])
{
    if (sodium_init() < 0) return false;
    std::string directory = ConfigDirectory();
    if (directory.empty() || !MakeDirectories(directory)) return false;
    std::string path = directory + "/protect.key";
    if (ReadKey(path, key)) return true;
    if (access(path.c_str(), F_OK) == 0) return false;  // present but unusable: never replace it silently
    CreateKey(directory, path);
    // Read from disk even after creating it, so the loser of a race takes the winner's key.
    return ReadKey(path, key);
}

}  // namespace

bool IsProtectedText(const std::string& stored)
{
    return stored.compare(0, std::strlen(kProtectedMarker), kProtectedMarker) == 0;
}

bool ProtectText(const std::string& clear, std::string* sealed)
{
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!UserKey(key)) return false;
    // Nonce (24 bytes), then authentication tag (16) and ciphertext; a 5-byte text makes 45 bytes.
    std::vector<unsigned char> packet(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + clear.size());
    // A fresh nonce for each call, as reusing one under the same key would break the encryption;
    // it travels unencrypted at the front.
    randombytes_buf(packet.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(packet.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(clear.data()), clear.size(), packet.data(), key);
    sodium_memzero(key, sizeof(key));
    // The length macro counts the terminator, so text.data() can be appended as a C string.
    std::vector<char> text(sodium_base64_ENCODED_LEN(packet.size(), sodium_base64_VARIANT_ORIGINAL));
    sodium_bin2base64(text.data(), text.size(), packet.data(), packet.size(), sodium_base64_VARIANT_ORIGINAL);
    *sealed = std::string(kProtectedMarker) + text.data();
    return true;
}

bool UnprotectText(const std::string& stored, std::string* clear)
{
    if (!IsProtectedText(stored)) {
        *clear = stored;
        return true;
    }
    std::string encoded = stored.substr(std::strlen(kProtectedMarker));
    // Decoded data is never longer than its base64 form; the extra byte keeps the buffer
    // non-empty.
    std::vector<unsigned char> packet(encoded.size() + 1);
    std::size_t size = 0;
    if (sodium_init() < 0 ||
        sodium_base642bin(packet.data(), packet.size(), encoded.c_str(), encoded.size(), nullptr, &size, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        size < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return false;
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!UserKey(key)) return false;
    // Cannot wrap below zero, since shorter packets were refused above; 45 bytes give back 5.
    std::size_t clearSize = size - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES;
    std::vector<unsigned char> opened(clearSize + 1);
    bool ok = crypto_secretbox_open_easy(opened.data(), packet.data() + crypto_secretbox_NONCEBYTES,
                                         size - crypto_secretbox_NONCEBYTES, packet.data(), key) == 0;
    sodium_memzero(key, sizeof(key));
    // Assigned only once the tag has verified, so a failed opening leaves the caller's string as
    // it was.
    if (ok) clear->assign(reinterpret_cast<const char*>(opened.data()), clearSize);
    sodium_memzero(opened.data(), opened.size());
    return ok;
}

}  // namespace platform
