using System;
using System.Collections.Generic;

namespace Orchard
{
    public record Tree(string Kind, int Rows);

    public static class Trees
    {
        public static IEnumerable<Tree> All()
        {
            yield return new Tree("apple", 4);
            yield return new Tree("pear", 2);
        }
    }
}
