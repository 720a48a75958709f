/* SPDX-FileCopyrightText: 2026 The person authors
   SPDX-License-Identifier: MIT */

/* The floor for start-up cost: a static program that writes the same 128
   bytes with two write calls and does nothing else. */
#include <unistd.h>

static const char first[] = "My name is John Doe and I am 0 years old, and I am alive!.\n";
static const char second[] =
    "My name is Buzz Lightyear and I am 18 years old, and I am not alive.\n";

int main(void) {
    if (write(1, first, sizeof first - 1) < 0 || write(1, second, sizeof second - 1) < 0) return 1;
    return 0;
}
