// Seam of writing an experiment's lines (experiment/files/append_note.h),
// defined in experiment/files/append_note.cpp.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "experiment/files/append_note.h"

// The observer sees each step of writing an experiment's lines into its
// files, at the moment the disk holds what a crash there would leave: for
// AppendStep::Appending the path and the bytes about to be appended, for
// AppendStep::Appended the path. An empty function removes the observer.
using AppendObserver = std::function<void(AppendStep step, const std::string& path, std::string_view bytes)>;
void SetAppendObserverForTesting(AppendObserver observer);
