/*
 * Gives each thread its own RichTextMemo, built on that thread's first call.
 */
#include "core/model/plainmemo.h"

namespace tessary {

RichTextMemo& Memo() {
    thread_local RichTextMemo memo;
    return memo;
}

} // namespace tessary
