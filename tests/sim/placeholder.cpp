// Keeps the simulator library non-empty until it has sources of its own.
namespace kova_sim_placeholder { int unused = 0; }
