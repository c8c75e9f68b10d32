#pragma once
// C++20 coroutines under our own names, wherever the standard library keeps them: the standard
// <coroutine>, or <experimental/coroutine> in an older libc++ (the browser build's).
#if __has_include(<coroutine>)
#include <coroutine>
namespace unveil {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace unveil
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace unveil {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace unveil
#else
#error "no coroutine support in this standard library"
#endif
