// Names a parameterised case by its own name, for its ctest entry.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace orvicel::test {

struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

}  // namespace orvicel::test
