#pragma once

#include <string>

namespace sb {

/// A shared module of the game's own: a part kept out of the program's start because of the
/// libraries it pulls in (the window back end on SDL, the video decoder on FFmpeg), opened when
/// first wanted. Modules are looked for beside the engine library (where the build and an
/// install put them), else on the library search path, and stay open to the process's end:
/// objects made by their code live in the engine.
class SharedModule {
  public:
    /// Opens the module `file` and calls its entry function `entry`, which returns the table
    /// of the module's operations. Null, with `error` naming the module and the reason, when
    /// it cannot be opened or has no such entry.
    template <class Table>
    static const Table* OpenTable(const char* file, const char* entry, std::string* error) {
        void* symbol = FindEntry(file, entry, error);
        if (!symbol) return nullptr;
        return reinterpret_cast<const Table* (*)()>(symbol)();
    }

  private:
    static void* FindEntry(const char* file, const char* entry, std::string* error);
};

}  // namespace sb
