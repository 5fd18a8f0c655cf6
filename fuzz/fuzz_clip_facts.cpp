// Feeds arbitrary bytes to the clip facts reader. Refused text must give a reason; accepted
// facts must write back to text that reads as the same facts, and a decoder replaying them
// must step to their end and back without fault.
#include <cstdint>
#include <string>

#include "fuzz_assets.h"
#include "platform/video/clip_facts.h"
#include "platform/video/facts_video_decoder.h"

using sb::fuzz::Fail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto facts = sb::ClipFacts::Parse(sb::fuzz::AsText(data, size), error);
    if (!facts) {
        if (error.empty()) Fail("refused facts gave no reason");
        return 0;
    }
    const auto again = sb::ClipFacts::Parse(facts->Text(), error);
    if (!again || *again != *facts) Fail("facts do not read back as written");
    sb::FactsVideoDecoder decoder("none.webm", std::make_shared<const sb::ClipFacts>(*facts));
    decoder.PutOffDecoding(true);
    int pictures = 1;
    while (decoder.DecodeNext()) ++pictures;
    if (pictures != static_cast<int>(facts->pictureTimes.size()) || !decoder.Error().empty())
        Fail("the replayed pictures are not the recorded ones");
    if (!decoder.Rewind() || decoder.PictureIndex() != 0) Fail("no way back to the start");
    return 0;
}
