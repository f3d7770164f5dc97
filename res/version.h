// The version every program of Brenzil gives for --version and the About box.
#pragma once

inline constexpr char kBrenzilVersion[] = "0.01";
