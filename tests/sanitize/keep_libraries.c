/* Preloaded by scripts/sanitize.sh: a library that is unloaded before the leak check (Mesa's
 * drivers, probed and closed by Qt and libmpv) leaves its blocks with no module to name, so no
 * suppression can match them. Kept loaded, their blocks stay reachable from its data or are
 * matched by name. */
int dlclose(void *handle)
{
    (void)handle;
    return 0;
}
