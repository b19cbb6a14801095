#pragma once

#include <algorithm>
#include <functional>
#include <vector>

// Sorts in blocks and merges them level by level, calling `cedo` about every 16,384 steps: a million
// values sorted in one call would keep the screen waiting too long.
template <class T, class Menor>
void ordenoConPausas(std::vector<T>& v, Menor menor, const std::function<void()>& cedo) {
    unsigned pasos = 0;
    auto paso = [&] {
        if ((++pasos & 0x3FFF) == 0) cedo();
    };
    auto comparo = [&](const T& a, const T& b) {
        paso();
        return menor(a, b);
    };
    const size_t n = v.size(), bloque = 1 << 15;
    for (size_t i = 0; i < n; i += bloque)
        std::sort(v.begin() + i, v.begin() + std::min(n, i + bloque), comparo);
    if (n <= bloque) return;
    // The merges write into a second array taken once: a buffer taken for each merge is fresh memory
    // every time, and the first touch of its pages alone kept the screen waiting up to 90 ms. (It is let
    // go at the end: kept for a second sort it would stay beside the load's other large tables.)
    std::vector<T> otro;
    otro.reserve(n);
    for (size_t ancho = bloque; ancho < n; ancho *= 2) {
        otro.clear();
        for (size_t i = 0; i < n; i += 2 * ancho) {
            auto a = v.cbegin() + i, b = v.cbegin() + std::min(n, i + ancho);
            const auto finA = b, finB = v.cbegin() + std::min(n, i + 2 * ancho);
            while (a != finA && b != finB)
                otro.push_back(comparo(*b, *a) ? *b++ : *a++);
            for (; a != finA; ++a, paso())
                otro.push_back(*a);
            for (; b != finB; ++b, paso())
                otro.push_back(*b);
        }
        v.swap(otro);
    }
}
