#pragma once

#include <algorithm>
#include <functional>
#include <vector>

// Sorts in blocks and merges them pair by pair, calling `cedo` between steps: a million values sorted in
// one call would keep the screen waiting too long.
template <class T, class Menor>
void ordenoConPausas(std::vector<T>& v, Menor menor, const std::function<void()>& cedo) {
    // The merges of the largest blocks are long too: the comparison itself yields now and then.
    unsigned comparaciones = 0;
    auto comparo = [&](const T& a, const T& b) {
        if ((++comparaciones & 0xFFFF) == 0) cedo();
        return menor(a, b);
    };
    const size_t n = v.size(), bloque = 1 << 15;
    for (size_t i = 0; i < n; i += bloque)
        std::sort(v.begin() + i, v.begin() + std::min(n, i + bloque), comparo);
    for (size_t ancho = bloque; ancho < n; ancho *= 2) {
        for (size_t i = 0; i + ancho < n; i += 2 * ancho) {
            // Halves already in order need no merge.
            if (!menor(v[i + ancho], v[i + ancho - 1])) continue;
            std::inplace_merge(v.begin() + i, v.begin() + i + ancho, v.begin() + std::min(n, i + 2 * ancho), comparo);
        }
    }
}
