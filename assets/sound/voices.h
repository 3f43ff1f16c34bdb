// The spoken clips of the sound library: one text per WAVE name, spoken by espeak-ng at build time.
#pragma once

#include <string>

#include "assets/sound/dsp.h"

namespace sound_gen {

struct VoiceLine {
    const char* name;   // the WAVE name
    const char* text;   // what is said
    const char* where;  // where the game plays it (docs/SOUND.md)
};

extern const VoiceLine kVoices[];
extern const int kVoiceCount;

// The fixed speech options: voice, words per minute, pitch, amplitude, gap between words. Fixed so that
// two builds speak every clip identically.
extern const char* const kSpeechArguments[];

// Speaks `text` with espeak-ng (`program`) into `scratch` (a folder of ours), then reads the result into
// `clip` at kRate. False with `error` set when the program cannot be run or writes no usable sound.
bool Speak(const std::string& program, const std::string& scratch, const std::string& name, const char* text,
           Clip* clip, std::string* error);

}  // namespace sound_gen
