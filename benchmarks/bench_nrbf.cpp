// The save format: encoding and decoding one save record in memory, the reference .NET
// serializer (mono) on the same record for comparison, and one full save to disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/quoted.h"
#include "state/global_controller.h"
#include "state/player_save_state_codec.h"

namespace {

namespace fs = std::filesystem;
using sb::PlayerSaveState;
using sb::PlayerSaveStateCodec;

/// A mid-story record: strings set, firearms upgraded, ammunition in the pools.
PlayerSaveState MidStory() {
    PlayerSaveState s;
    // Runs before the assignments below, so the levels, ammunition and health written here are the
    // ones that stay in the record, whatever it sets first.
    s.InitPlayerStats();
    s.pistol->level = 3;
    s.shotgun->level = 2;
    s.rifle->level = 1;
    s.unlockedPistol = s.unlockedShotgun = s.unlockedRIfle = true;
    s.currentLevel = "World1_7";
    s.currentCheckpoint = "World1_5";
    s.previousLevel = "World1_6";
    s.currentWorld = "World1";
    s.lastSelectedWeapon = sb::WeaponType::Rifle;
    s.totalPistolAmmo = 40;
    s.totalRifleAmmo = 90;
    s.totalShotgunAmmo = 24;
    s.loadedRifleAmmo = 20;
    s.health = 72.5f;
    s.difficulty = 2;
    return s;
}

// Times encoding into one buffer used again in each pass. `clear()` drops the contents but keeps
// the capacity, so once the buffer is large enough the vector's own allocation stays out of the
// figure.
void BM_EncodeSaveRecord(benchmark::State& state) {
    const PlayerSaveState record = MidStory();
    std::vector<uint8_t> out;
    out.reserve(1024);
    for (auto _ : state) {
        out.clear();
        PlayerSaveStateCodec::Encode(record, out);
        benchmark::DoNotOptimize(out.data());
    }
    // The buffer was emptied at the start of the last pass, so this is the size of one record and
    // not a running total.
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_EncodeSaveRecord);

void BM_DecodeSaveRecord(benchmark::State& state) {
    // Encoded once ahead of the loop, so that only the decoding is timed.
    const std::vector<uint8_t> bytes = PlayerSaveStateCodec::Encode(MidStory());
    for (auto _ : state) {
        auto record = PlayerSaveStateCodec::Decode(bytes);
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_DecodeSaveRecord);

/// Nanoseconds per call of `f`, over enough calls for a stable figure.
template <class F>
double NanosPerCall(F&& f, int calls = 200000) {
    // A tenth of the calls run untimed first, 20,000 for the default 200,000, to warm caches and
    // buffers. `calls` must be above zero, because the result is divided by it.
    for (int i = 0; i < calls / 10; ++i) f();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) f();
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    // A mean over the whole loop, so the loop's own small overhead is included.
    return took.count() / calls;
}

std::string Quote(const fs::path& p) {
    return sb::Quoted(p.string());
}

/// Runs the peer's timing loop; fills the two figures or says why not.
bool RunMonoBench(const fs::path& folder, double& serializeNs, double& deserializeNs,
                  std::string& whyNot) {
    const fs::path peer = fs::path(STRAINBREAKER_SOURCE_DIR) / "tests/interop/peer";
    // Two compilations joined with `&&`: the library comes first because the second command
    // references the DLL that it produces.
    const std::string build =
        "mcs -nologo -target:library -out:" + Quote(folder / "Assembly-CSharp.dll") + " " +
        Quote(peer / "GameTypes.cs") +
        " && mcs -nologo -r:" + Quote(folder / "Assembly-CSharp.dll") +
        " -out:" + Quote(folder / "SavePeer.exe") + " " + Quote(peer / "SavePeer.cs");
    // The chain's exit status is non-zero if either compilation fails or the shell cannot find
    // `mcs`, so one test covers both causes in the message.
    if (std::system((build + " >/dev/null 2>&1").c_str()) != 0) {
        whyNot = "mono or mcs missing, or the peer does not compile";
        return false;
    }
    const auto bytes = PlayerSaveStateCodec::Encode(MidStory());
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before the mono process opens it.
    std::ofstream(folder / "record.data", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // The `cd` lets the peer find `SavePeer.exe` and `record.data` by their bare names; its
    // standard output becomes the file that is parsed below.
    const std::string run = "cd " + Quote(folder) +
                            " && mono SavePeer.exe bench 100000 record.data > " +
                            Quote(folder / "bench.txt");
    if (std::system(run.c_str()) != 0) {
        whyNot = "the peer's timing loop failed";
        return false;
    }
    std::ifstream in(folder / "bench.txt");
    for (std::string line; std::getline(in, line);) {
        // `rfind` with position 0 tests only the start of the line, so a "deserialize_ns=" line
        // does not match here. The prefix is 13 characters long: "serialize_ns=5120" leaves "5120"
        // for `stod`, which throws if no number follows. Lines with neither prefix are passed
        // over.
        if (line.rfind("serialize_ns=", 0) == 0) serializeNs = std::stod(line.substr(13));
        if (line.rfind("deserialize_ns=", 0) == 0) deserializeNs = std::stod(line.substr(15));
    }
    // A figure whose line was absent keeps the caller's value, so this test relies on both having
    // started at zero.
    return serializeNs > 0 && deserializeNs > 0;
}

/// One pass: mono's per-operation times next to ours on the same record, and the speed-ups.
void BM_ReferenceSerializerThroughMono(benchmark::State& state) {
    // The process id keeps two runs at the same time from sharing, and then deleting, one folder.
    const fs::path folder =
        fs::temp_directory_path() / ("bench_nrbf_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    double monoSerialize = 0, monoDeserialize = 0;
    std::string whyNot;
    bool ok = false;
    // The registration fixes this at one pass. The time the library reports is therefore that of
    // compiling and running the peer; the figures to compare are in the counters.
    for (auto _ : state) ok = RunMonoBench(folder, monoSerialize, monoDeserialize, whyNot);
    // Removed before the result is looked at, so that a failed run leaves no folder behind either.
    fs::remove_all(folder);
    if (!ok) {
        state.SkipWithError(whyNot.c_str());
        return;
    }
    const PlayerSaveState record = MidStory();
    const std::vector<uint8_t> bytes = PlayerSaveStateCodec::Encode(record);
    std::vector<uint8_t> out;
    out.reserve(1024);
    // Our side is timed with `NanosPerCall` because the benchmark loop was spent on the mono run.
    // Buffer reuse matches `BM_EncodeSaveRecord`, so the two encode figures can be compared.
    const double encodeNs = NanosPerCall([&] {
        out.clear();
        PlayerSaveStateCodec::Encode(record, out);
        benchmark::DoNotOptimize(out.data());
    });
    const double decodeNs = NanosPerCall([&] {
        auto decoded = PlayerSaveStateCodec::Decode(bytes);
        benchmark::DoNotOptimize(decoded);
    });
    state.counters["mono_serialize_ns"] = monoSerialize;
    state.counters["mono_deserialize_ns"] = monoDeserialize;
    state.counters["ours_encode_ns"] = encodeNs;
    state.counters["ours_decode_ns"] = decodeNs;
    // Mono's time over ours, so above 1 means ours is faster: 6,000 ns against 300 ns gives 20.
    state.counters["encode_speedup"] = monoSerialize / encodeNs;
    state.counters["decode_speedup"] = monoDeserialize / decodeNs;
    std::printf(
        "mono BinaryFormatter: serialize %.0f ns, deserialize %.0f ns; ours: encode %.0f ns, "
        "decode %.0f ns; speed-up %.0fx / %.0fx\n",
        monoSerialize, monoDeserialize, encodeNs, decodeNs, monoSerialize / encodeNs,
        monoDeserialize / decodeNs);
}
// Without the fixed count the library could repeat the body to reach its minimum time, compiling
// the peer again on each pass.
BENCHMARK(BM_ReferenceSerializerThroughMono)->Iterations(1)->Unit(benchmark::kMillisecond);

/// The whole save as the game does it: encode, temporary file, flush to disk, rename.
void BM_SavePlayerData(benchmark::State& state) {
    const fs::path root = fs::temp_directory_path() / ("bench_save_" + std::to_string(::getpid()));
    fs::create_directories(root / "assets/resources");
    fs::create_directories(root / "assets/scenes");
    fs::create_directories(root / "assets/templates");
    // Declared outside the block below, so the capture is in place before the engine is built and
    // lasts until after it is destroyed.
    sb::LogCapture quiet;
    {
        // The block ends the engine's life before `remove_all` deletes the folders it was given.
        sb::EngineConfig config;
        config.assetsFolder = root / "assets";
        config.dataFolder = root / "data";
        sb::Engine engine(config);
        auto& controller = engine.CreateObject("GlobalObject").AddComponent<sb::GlobalController>();
        // Set once before timing, so building the record is not part of the save's cost.
        controller.playerSaveState = MidStory();
        for (auto _ : state) controller.SavePlayerData();
    }
    fs::remove_all(root);
}
BENCHMARK(BM_SavePlayerData)->Unit(benchmark::kMicrosecond);

}  // namespace
