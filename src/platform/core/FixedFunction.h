#pragma once
// A callable kept in place, for the type descriptors' many small lambdas (each holds a member
// pointer at most). Only trivially copyable lambdas of a few words fit, so it needs no heap, no
// virtual table and no copying code of its own: std::function brings all three for each of the
// hundreds of lambdas in the descriptors.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace qb {

template <class Signature>
class FixedFunction;

template <class R, class... Args>
class FixedFunction<R(Args...)> {
public:
    FixedFunction() = default;

    // Implicit, as std::function's, so a lambda is assigned as it was.
    template <class F, std::enable_if_t<!std::is_same_v<std::decay_t<F>, FixedFunction>, int> = 0>
    FixedFunction(F f) : call_(&invoke<F>) {
        static_assert(std::is_invocable_r_v<R, const F&, Args...>, "the lambda does not take these arguments");
        static_assert(std::is_trivially_copyable_v<F>, "a FixedFunction holds only trivially copyable lambdas");
        static_assert(sizeof(F) <= sizeof(storage_) && alignof(F) <= alignof(std::max_align_t),
                      "the lambda holds more than a FixedFunction has room for");
        ::new (static_cast<void*>(storage_)) F(f);
    }

    R operator()(Args... args) const { return call_(storage_, std::forward<Args>(args)...); }
    explicit operator bool() const { return call_ != nullptr; }

private:
    template <class F>
    static R invoke(const void* storage, Args... args) {
        return (*std::launder(static_cast<const F*>(storage)))(std::forward<Args>(args)...);
    }

    alignas(std::max_align_t) unsigned char storage_[2 * sizeof(void*)]{};
    R (*call_)(const void*, Args...) = nullptr;
};

}  // namespace qb
