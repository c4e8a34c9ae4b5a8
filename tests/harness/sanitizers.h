#pragma once
// Whether this program is built with AddressSanitizer, which maps far more address space than any limit on
// it could allow: VASTO_ADDRESS_SANITIZER is defined then.

#if defined(__SANITIZE_ADDRESS__)
#define VASTO_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VASTO_ADDRESS_SANITIZER
#endif
#endif
