/*
 * Maps record types to printable names and decides which primitive type codes are accepted. Both
 * are pure lookups without shared state.
 */
#include "platform/nrbf/nrbf_types.h"

namespace sb::nrbf {

// The names are views of string literals, so they stay valid for the whole program. Without a
// default case, compilers can warn about an enumerator that has no name here.
std::string_view RecordTypeName(RecordType type) {
    switch (type) {
        case RecordType::SerializedStreamHeader:
            return "SerializedStreamHeader";
        case RecordType::ClassWithId:
            return "ClassWithId";
        case RecordType::SystemClassWithMembers:
            return "SystemClassWithMembers";
        case RecordType::ClassWithMembers:
            return "ClassWithMembers";
        case RecordType::SystemClassWithMembersAndTypes:
            return "SystemClassWithMembersAndTypes";
        case RecordType::ClassWithMembersAndTypes:
            return "ClassWithMembersAndTypes";
        case RecordType::BinaryObjectString:
            return "BinaryObjectString";
        case RecordType::BinaryArray:
            return "BinaryArray";
        case RecordType::MemberPrimitiveTyped:
            return "MemberPrimitiveTyped";
        case RecordType::MemberReference:
            return "MemberReference";
        case RecordType::ObjectNull:
            return "ObjectNull";
        case RecordType::MessageEnd:
            return "MessageEnd";
        case RecordType::BinaryLibrary:
            return "BinaryLibrary";
        case RecordType::ObjectNullMultiple256:
            return "ObjectNullMultiple256";
        case RecordType::ObjectNullMultiple:
            return "ObjectNullMultiple";
        case RecordType::ArraySinglePrimitive:
            return "ArraySinglePrimitive";
        case RecordType::ArraySingleObject:
            return "ArraySingleObject";
        case RecordType::ArraySingleString:
            return "ArraySingleString";
        case RecordType::MethodCall:
            return "MethodCall";
        case RecordType::MethodReturn:
            return "MethodReturn";
    }
    // Reached when the value matches no case, as an enum cast from an arbitrary byte may.
    return "unknown record";
}

// Takes the raw byte, so a code can be tested before it is converted to a PrimitiveType. The range
// has a gap: 3 and 5 pass, while 0, 4 and 19 do not.
bool IsKnownPrimitive(uint8_t code) {
    return code >= 1 && code <= 18 && code != 4;
}

}  // namespace sb::nrbf
