// The units of the files the signature pass listed with a verified end.
// The text pass leaves them alone: text inside such a file (the XML of an
// office document's stored part, the objects of a PDF) is that file's
// content, and listing it again as text files only buries the real ones.
// A file whose end is only estimated or given by its header keeps no units:
// its body may well be something else, text included.
#pragma once

#include <cstdint>
#include <vector>

namespace orvicel {

class CarvedBodies {
 public:
  // A body from `firstUnit` up to `endUnit` (exclusive). Bodies are added in
  // the order the signature pass meets their first units.
  void add(std::uint64_t firstUnit, std::uint64_t endUnit);

  // Starts the walk of the buffer of units [firstUnit, endUnit), before its
  // signature pass: keeps only the bodies that reach into it, so that one
  // begun in an earlier buffer still covers its tail here.
  void startBuffer(std::uint64_t firstUnit, std::uint64_t endUnit);

  // Whether `unit` lies in a body. Asked by the text pass, after the
  // signature pass, in increasing unit order.
  bool covers(std::uint64_t unit);

 private:
  struct Body {
    std::uint64_t first;
    std::uint64_t end;
  };
  std::vector<Body> bodies_;
  std::size_t nextBody_ = 0;
  std::uint64_t coveredEnd_ = 0;  // the furthest end of the bodies begun so far
};

}  // namespace orvicel
