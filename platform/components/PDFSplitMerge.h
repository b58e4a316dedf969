#pragma once
// Stand-in of the outside PDF split-and-merge server: its merge operation takes
// the input file names joined with "|" and the path of the merged file.
#include <string>

namespace components {

// Merges the pages of the inputs, in order, into `output`. The output appears
// only once complete; any failure raises an Exception naming the file.
void MergePdfFiles(const std::string& inputs, const std::string& output);

}  // namespace components
