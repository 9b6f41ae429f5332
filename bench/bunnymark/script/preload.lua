-- The first entry script: the bunnymark's settings, from the environment
-- (the runner sets them from its command line).
--   GX_BUNNY_COUNT  the number of bunnies (10000)
--   GX_BUNNY_SCALE  their scale (1; 1/16 draws 2-pixel bunnies)
bunnymark = {
  count = math.floor(tonumber(os.getenv("GX_BUNNY_COUNT")) or 10000),
  scale = tonumber(os.getenv("GX_BUNNY_SCALE")) or 1,
}
