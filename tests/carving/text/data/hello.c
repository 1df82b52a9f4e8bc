/*
 * Prints the sum of the ints 1 through 4, which is 10, then returns 0.
 */
#include <stdio.h>
#include <string.h>

static int total(const int *v, int n)
{
    int s = 0;
    for (int i = 0; i < n; ++i)
        s += v[i];
    return s;
}

int main(void)
{
    int values[] = {1, 2, 3, 4};
    printf("%d\n", total(values, 4));
    return 0;
}
