/* SPDX-FileCopyrightText: 2026 The person authors
   SPDX-License-Identifier: MIT */

/* The floor for start-up cost: a static program that writes the program's
   expected output, one write call a line, and does nothing else. The bytes
   come from the test fixture, which bench/build-floor turns into output.h. */
#include <stddef.h>
#include <unistd.h>

#include "output.h"

int main(void) {
    size_t start = 0;
    for (size_t end = 0; end < sizeof output; ++end) {
        if (output[end] != '\n' && end + 1 < sizeof output) continue;
        size_t length = end + 1 - start;
        if (write(1, output + start, length) != (ssize_t)length) return 1;
        start = end + 1;
    }
    return 0;
}
