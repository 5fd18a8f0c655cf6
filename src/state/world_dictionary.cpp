/*
 * Serves the world table from one function-local static, so callers can keep the references.
 */
#include "state/world_dictionary.h"

namespace sb {

const std::vector<WorldDictionary::Entry>& WorldDictionary::Entries() {
    static const std::vector<Entry> entries{{"World1", 9}};
    return entries;
}

const std::string& WorldDictionary::FirstWorldName() {
    return Entries().front().first;
}

}  // namespace sb
