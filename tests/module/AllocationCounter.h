// Counts heap allocations made in this process while counting is on (malloc
// and every operator new, which goes through malloc), except those the GDI+
// fake makes for its own objects.
#pragma once

namespace allocations {

void Start();
long Stop();  // allocations since Start

}  // namespace allocations
