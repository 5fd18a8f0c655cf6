/*
 * Joins offset, record and problem into one what() text, "byte 12, record: problem", and keeps the
 * first two for the accessors.
 */
#include "platform/nrbf/nrbf_error.h"

namespace sb::nrbf {

NrbfError::NrbfError(size_t offset, std::string_view record, std::string_view problem)
    : std::runtime_error("byte " + std::to_string(offset) + ", " + std::string(record) + ": " +
                         std::string(problem)),
      offset_(offset),
      record_(record) {}

}  // namespace sb::nrbf
