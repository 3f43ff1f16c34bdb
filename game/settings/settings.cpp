// The settings record and the score table in the game's registry key. Every value is a string: flags
// "Yes" / "No" read by their first character, numbers as decimal text.
#include "game/settings/settings.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/storage/atomic_file.h"
#include "platform/storage/registry.h"
#include "platform/system/utf8.h"

namespace settings {

GameSettings Settings;
ScoreTable Scores;
int SavingHeld = 0;

namespace {

// The defaults of the table, written only into a key that was just created.
const char* const kDefaultNames[kScoreEntries] = {"Orvan", "Sorine", "Dask", "Meleth", "Nibbet"};
const long long kDefaultScores[kScoreEntries] = {30000, 25000, 20000, 15000, 10000};
const char* const kDefaultFlags[] = {"VoiceAllowed",      "FullFrameRate", "SoundAllowed",     "MIDIAllowed",
                                     "BackgroundAllowed", "SnowAllowed",   "ScrollingAllowed", "GraphicAcceleration"};

std::string Numbered(const char* stem, int entry) { return std::string(stem) + std::to_string(entry + 1); }

void WriteDefaults(platform::RegistryKey key)
{
    for (const char* flag : kDefaultFlags) platform::SetRegistryString(key, flag, "Yes");
    platform::SetRegistryString(key, "SoundDriver", "0");
    platform::SetRegistryString(key, "MIDIVolume", "100");
    platform::SetRegistryString(key, "WaveVolume", "100");
    platform::SetRegistryString(key, "GameSpeed", "100");
    for (int i = 0; i < kScoreEntries; ++i) {
        platform::SetRegistryString(key, Numbered("Toptally", i).c_str(), std::to_string(kDefaultScores[i]).c_str());
    }
    for (int i = 0; i < kScoreEntries; ++i) {
        platform::SetRegistryString(key, Numbered("HighName", i).c_str(), kDefaultNames[i]);
    }
    platform::SetRegistryString(key, "BackgroundType", "0");
}

bool ReadText(platform::RegistryKey key, const char* name, std::string* text)
{
    return platform::QueryRegistryString(key, name, text) == platform::kRegistryOk;
}

// A flag is on when its text starts with exactly "Y"; missing, it stays off.
void ReadFlag(platform::RegistryKey key, const char* name, int* flag)
{
    std::string text;
    if (ReadText(key, name, &text)) *flag = !text.empty() && text[0] == 'Y' ? 1 : 0;
}

// Decimal text (leading blanks, digits; what follows is ignored); false when there are no digits.
bool ParseNumber(const std::string& text, long long* value)
{
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos || text[i] < '0' || text[i] > '9') return false;
    long long number = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (number > (9000000000000000000LL - 9) / 10) return false;  // no score comes near; refuse garbage
        number = number * 10 + (text[i] - '0');
    }
    *value = number;
    return true;
}

int ReadNumber(platform::RegistryKey key, const char* name, int minimum, int maximum, int fallback)
{
    std::string text;
    long long value = 0;
    if (!ReadText(key, name, &text) || !ParseNumber(text, &value)) return fallback;
    if (value < minimum) return minimum;
    if (value > maximum) return maximum;
    return static_cast<int>(value);
}

void CopyName(char* entry, const char* name, std::size_t limit)
{
    // Cut at a whole character, so a UTF-8 name never ends in half a letter.
    std::size_t length = platform::Utf8CutLength(name, std::strlen(name), limit);
    std::memcpy(entry, name, length);
    entry[length] = '\0';
}

void UseDefaultScores()
{
    for (int i = 0; i < kScoreEntries; ++i) {
        CopyName(Scores.entries[i].name, kDefaultNames[i], kScoreNameLength);
        Scores.entries[i].score = kDefaultScores[i];
    }
}

void ReadKey(platform::RegistryKey key);

}  // namespace

void LoadSettings(bool mayWrite)
{
    platform::RegistryKey key = 0;
    bool created = false;
    if (!mayWrite) {
        // Read only: a missing key is not made, and the defaults stay in memory.
        if (platform::OpenRegistryKey(platform::kRegistryCurrentUser, kSettingsKey, &key) != platform::kRegistryOk) {
            UseDefaultScores();
            return;
        }
        ReadKey(key);
        platform::CloseRegistryKey(key);
        return;
    }
    // One batch from creating the key to the last read: a new key reaches the hive together with its
    // defaults (never as a key without values, which later starts would read as everything off), and
    // when that write fails the values are still read from the batch, so this run has the defaults.
    int batched = platform::BeginRegistryBatch(platform::kRegistryCurrentUser) == platform::kRegistryOk ? 1 : 0;
    if (platform::CreateRegistryKey(platform::kRegistryCurrentUser, kSettingsKey, &key, &created) !=
        platform::kRegistryOk) {
        if (batched) platform::EndRegistryBatch();
        // No hive to read (the configuration folder cannot be made or locked): the record keeps its values
        // of program start, and the score table gets its default entries rather than five blank ones.
        UseDefaultScores();
        return;
    }
    if (created) WriteDefaults(key);
    ReadKey(key);
    platform::CloseRegistryKey(key);
    if (batched) platform::EndRegistryBatch();
}

namespace {

void ReadKey(platform::RegistryKey key)
{
    GameSettings& s = Settings;
    for (const SettingRow& row : kSettingTable) {
        if (row.stored == Stored::Flag) {
            if (row.clearedOnRead) s.*row.field = 0;
            ReadFlag(key, row.name, &(s.*row.field));
        } else if (row.stored == Stored::Number) {
            s.*row.field = ReadNumber(key, row.name, row.low, row.high, row.missing);
        }
    }

    for (int i = 0; i < kScoreEntries; ++i) {
        std::string name;
        // A missing name, or one longer than its entry holds, reads as the entry's default.
        if (!ReadText(key, Numbered("HighName", i).c_str(), &name) || name.size() > kScoreNameLength) {
            name = kDefaultNames[i];
        }
        CopyName(Scores.entries[i].name, name.c_str(), kScoreNameLength);
    }
    for (int i = 0; i < kScoreEntries; ++i) {
        std::string text;
        long long score = 0;
        if (!ReadText(key, Numbered("Toptally", i).c_str(), &text) || !ParseNumber(text, &score)) {
            score = kDefaultScores[i];
        }
        Scores.entries[i].score = score;
    }
}

}  // namespace

int StoredGraphicAcceleration()
{
    int accelerated = 1;
    platform::RegistryKey key = 0;
    if (platform::OpenRegistryKey(platform::kRegistryCurrentUser, kSettingsKey, &key) != platform::kRegistryOk)
        return accelerated;
    ReadFlag(key, "GraphicAcceleration", &accelerated);
    platform::CloseRegistryKey(key);
    return accelerated;
}

int StoredWindowed()
{
    int windowed = 0;
    platform::RegistryKey key = 0;
    if (platform::OpenRegistryKey(platform::kRegistryCurrentUser, kSettingsKey, &key) != platform::kRegistryOk)
        return windowed;
    ReadFlag(key, "WindowMode", &windowed);
    platform::CloseRegistryKey(key);
    return windowed;
}

void SaveSettings()
{
    if (SavingHeld) return;
    platform::RegistryKey key = 0;
    if (platform::OpenRegistryKey(platform::kRegistryCurrentUser, kSettingsKey, &key) != platform::kRegistryOk) return;
    platform::BeginRegistryBatch(key);  // one write of the hive for the whole save
    const GameSettings& s = Settings;
    auto flag = [key](const char* name, int value) {
        platform::SetRegistryString(key, name, value != 0 ? "Yes" : "No");
    };
    for (const SettingRow& row : kSettingTable) {
        if (row.stored == Stored::Flag) flag(row.name, s.*row.field);
    }
    for (int i = 0; i < kScoreEntries; ++i) {
        long long score = Scores.entries[i].score < 0 ? 0 : Scores.entries[i].score;
        platform::SetRegistryString(key, Numbered("Toptally", i).c_str(), std::to_string(score).c_str());
    }
    for (int i = 0; i < kScoreEntries; ++i) {
        platform::SetRegistryString(key, Numbered("HighName", i).c_str(), Scores.entries[i].name);
    }
    for (const SettingRow& row : kSettingTable) {
        if (row.stored != Stored::Number) continue;
        // "SoundDriver" has always stood before the background type in the stored key: kept so.
        if (row.field == &GameSettings::backgroundType) platform::SetRegistryString(key, "SoundDriver", "0");
        platform::SetRegistryString(key, row.name, std::to_string(s.*row.field).c_str());
    }
    platform::EndRegistryBatch();
    platform::CloseRegistryKey(key);
}

std::string TakeSettingsNotice()
{
    platform::RegistryHiveReport report = platform::TakeRegistryHiveReport(platform::kRegistryCurrentUser);
    std::string text;
    if (report.damaged) {
        text = "The settings file was damaged.";
        if (report.skippedLines > 0)
            text += " " + std::to_string(report.skippedLines) +
                    (report.skippedLines == 1 ? " line of it could not be read and was skipped;"
                                              : " lines of it could not be read and were skipped;") +
                    " every other setting and score was kept.";
        else
            text += " It was not a file that could be read, so the settings start from their defaults.";
        if (!report.keptAs.empty()) text += " The damaged file is kept as " + report.keptAs + ".";
    }
    if (report.writeError != 0) {
        // A save that failed (a full disk): the file keeps what the last save that worked wrote.
        if (!text.empty()) text += "\n\n";
        text += "The settings could not be saved to " + platform::RegistryHivePath(platform::kRegistryCurrentUser) +
                ": " + platform::DescribeError(report.writeError) +
                ". The file keeps the settings saved before; the changes and new scores since are kept only "
                "until the game ends, unless a later save works.";
    }
    if (report.unwritable) {
        if (!text.empty()) text += "\n\n";
        text += "The settings cannot be saved: the folder of " +
                platform::RegistryHivePath(platform::kRegistryCurrentUser) +
                " cannot be written. The stored settings are used, but changes and new scores will be lost "
                "when the game ends.";
    }
    return text;
}

bool ScoreQualifies(long long score)
{
    const GameSettings& s = Settings;
    return score > Scores.entries[kScoreEntries - 1].score && s.unlimitedLives == 0 && s.cheatUsed == 0 &&
           s.jumpOnTesselsTwice != 0 && s.changeTesselsBack != 0 && s.rightIcy != 0 && s.leftIcy != 0 && s.seal != 0 &&
           s.lives <= 4;
}

void InsertScore(long long score, const char* name)
{
    int p = 0;
    while (p < kScoreEntries - 1 && score < Scores.entries[p].score) ++p;
    // The table stays in order even when a caller skipped ScoreQualifies.
    if (score < Scores.entries[p].score) return;
    for (int i = kScoreEntries - 1; i > p; --i) Scores.entries[i] = Scores.entries[i - 1];
    CopyName(Scores.entries[p].name, name != nullptr ? name : "", kScoreNameLength);
    Scores.entries[p].score = score;
    SaveSettings();
}

}  // namespace settings
