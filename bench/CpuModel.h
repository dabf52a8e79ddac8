#pragma once

// The processor that figures were measured on, printed beside them so that
// figures from different machines are never mixed up.

#include <cpuid.h>

#include <cstring>
#include <fstream>
#include <string>

namespace cpu_model_detail {

inline std::string Trimmed(std::string text)
{
    text.erase(0, text.find_first_not_of(" \t"));
    text.erase(text.find_last_not_of(" \t") + 1);
    return text;
}

// The model name the system gives (/proc/cpuinfo, as lscpu shows it).
inline std::string SystemCpuModel()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);) {
        if (line.rfind("model name", 0) == 0 && line.find(':') != std::string::npos)
            return Trimmed(line.substr(line.find(':') + 1));
    }
    return {};
}

// The processor's own brand string.
inline std::string BrandString()
{
    if (__get_cpuid_max(0x80000000u, nullptr) < 0x80000004u)
        return {};
    unsigned words[12] = {};
    for (unsigned leaf = 0; leaf < 3; ++leaf)
        __get_cpuid(0x80000002u + leaf, &words[4 * leaf], &words[4 * leaf + 1], &words[4 * leaf + 2], &words[4 * leaf + 3]);
    char brand[sizeof words + 1] = {};
    std::memcpy(brand, words, sizeof words);
    return Trimmed(brand);
}

// Both names where they differ (a virtual machine may show another name than
// the processor reports), so that figures from different machines are never
// mixed up.
inline std::string CpuModel()
{
    const std::string system = SystemCpuModel();
    const std::string brand = BrandString();
    if (system.empty() || brand.empty() || system == brand)
        return system.empty() ? (brand.empty() ? "an unknown processor" : brand) : system;
    return system + " (" + brand + ")";
}

} // namespace cpu_model_detail

using cpu_model_detail::CpuModel;
