#pragma once
namespace gallery {
// The framework page ("framework") and its item configs (forms 1 and 2).
void register_framework_pages();
} // namespace gallery
