#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sb::nrbf {

/// Bytes that are not a graph this codec reads: says where (byte offset) and in which record.
class NrbfError : public std::runtime_error {
  public:
    NrbfError(size_t offset, std::string_view record, std::string_view problem);

    size_t Offset() const { return offset_; }
    const std::string& Record() const { return record_; }

  private:
    size_t offset_;
    std::string record_;
};

}  // namespace sb::nrbf
