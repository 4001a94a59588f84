// Near.h — a GoogleTest check that two vectors agree within a tolerance, printing both when they do not.
// Header-only: include it from tests, which link GoogleTest.
#pragma once

#include <cmath>
#include <glm/vector_relational.hpp>
#include <gtest/gtest.h>

namespace engine::testkit {

template <glm::length_t N>
::testing::AssertionResult near(glm::vec<N, float> a, glm::vec<N, float> b, float eps = 1e-4f) {
    bool close = true;
    for (glm::length_t i = 0; i < N; ++i)
        close = close && std::fabs(a[i] - b[i]) <= eps;
    if (close)
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "(";
    for (glm::length_t i = 0; i < N; ++i)
        failure << (i ? ", " : "") << a[i];
    failure << ") vs (";
    for (glm::length_t i = 0; i < N; ++i)
        failure << (i ? ", " : "") << b[i];
    return failure << ") within " << eps;
}

} // namespace engine::testkit
