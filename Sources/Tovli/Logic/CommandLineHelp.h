#pragma once

#include <QString>

// What `tovli --help` prints: the arguments the program takes. Anything else on the command
// line is ignored.
namespace CommandLineHelp {

inline constexpr const char* flag = "--help";

// True when one of the arguments after the program's name is "--help" or "-h".
bool isRequested(int argc, const char* const* argv);
QString text();

} // namespace CommandLineHelp
