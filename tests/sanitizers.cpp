// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// AddressSanitizer's options for each test program, where it is linked in.
#include "sanitizers.h"

// A build machine may preload a library into every process it starts
// (faketime's, say): AddressSanitizer's runtime then comes second, which it
// takes for a mistake. Such a library replaces no allocator, so the order
// does no harm.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): the sanitizer's hook
extern "C" const char* __asan_default_options() { return "verify_asan_link_order=0"; }
