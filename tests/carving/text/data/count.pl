#!/usr/bin/perl
use strict;
use warnings;

my %seen;
while (my $line = <STDIN>) {
    chomp $line;
    $seen{$line}++;
}
foreach my $key (sort keys %seen) {
    printf "%6d %s\n", $seen{$key}, $key;
}
