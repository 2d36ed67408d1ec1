// Carrying calls to the UI thread (private to the layer).
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/ui/app.h"

namespace ui_detail {

// Runs `f` on the UI thread and returns its result; the caller waits.
template <class F>
auto OnUi(F&& f) -> decltype(f()) {
    using R = decltype(f());
    if (IsUiThread() || !HasUiThread()) return f();
    if constexpr (std::is_void_v<R>) {
        RunOnUiThread([&] { f(); });
    } else {
        std::optional<R> result;
        RunOnUiThread([&] { result.emplace(f()); });
        return std::move(*result);
    }
}

}  // namespace ui_detail

// At the top of a window function: run the whole function on the UI thread.
#define KV_ON_UI(call)                                                      \
    do {                                                                    \
        if (!IsUiThread() && HasUiThread()) return ::ui_detail::OnUi([&] { return call; }); \
    } while (0)
