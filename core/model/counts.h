// Counting words, characters, notes and lines, and the texts that show the counts and
// the word-count goals, in one include: each part has a header of its own.
#pragma once

#include "core/model/captions.h"
#include "core/model/goals.h"
#include "core/model/sums.h"
#include "core/model/wordcount.h"
