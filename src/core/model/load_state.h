#pragma once

#include <exception>
#include <utility>
#include <variant>

/// An asynchronous value: loading, failed (carrying the failure), or loaded.
template<typename T> class LoadState
{
public:
    LoadState() = default;

    static LoadState loading() { return LoadState(); }
    static LoadState ofError(std::exception_ptr error)
    {
        LoadState state;
        state.m_state = Failed{std::move(error)};
        return state;
    }
    static LoadState ofValue(T value)
    {
        LoadState state;
        state.m_state.template emplace<T>(std::move(value));
        return state;
    }

    bool isLoading() const { return std::holds_alternative<Loading>(m_state); }
    bool hasError() const { return std::holds_alternative<Failed>(m_state); }
    bool hasValue() const { return std::holds_alternative<T>(m_state); }

    /// Only when hasValue().
    const T &value() const { return std::get<T>(m_state); }
    /// Only when hasError().
    std::exception_ptr error() const { return std::get<Failed>(m_state).error; }

    /// The value, or nullptr while loading or failed.
    const T *valueOrNull() const { return std::get_if<T>(&m_state); }

private:
    struct Loading
    {
    };
    struct Failed
    {
        std::exception_ptr error;
    };

    std::variant<Loading, Failed, T> m_state;
};
