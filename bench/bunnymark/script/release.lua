-- The last entry script: says what runs.
print(string.format("bunnymark: %d bunnies at scale %g", bunnymark.count, bunnymark.scale))
